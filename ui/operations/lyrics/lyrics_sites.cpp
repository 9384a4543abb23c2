/*
 * Keeps one set of site addresses for the whole program, made from DefaultLyricsSites on first use
 * and replaced by the setters, and builds from it the search addresses of both lyrics sites and of
 * the encyclopedia. The fetch functions get a page through core::HttpGetText and hand it to the
 * readers in lyrics_pages. They return whether the site answered, while the text they read may
 * still be empty. SearchLyricsHits searches the first site, reads its hits, then searches the
 * second within CollectLyricsHits, counting the sites that answered.
 */
#include "ui/operations/lyrics/lyrics_sites.h"

#include <QUrl>

#include "core/html_text.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "core/web_helpers.h"
#include "ui/operations/lyrics/lyrics_pages.h"

namespace ui {

namespace {

LyricsSites& Sites() {
  static LyricsSites sites = DefaultLyricsSites();
  return sites;
}

// A query part's UTF-8 bytes with everything but letters, digits, "-", "_",
// "~" and the blank percent-encoded; the blanks are left for the sites' own
// rules.
QString EncodeQueryPart(const QString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  QString out;
  // Each byte of the UTF-8 form is tested, so "é" becomes "%C3%A9" and "&" becomes "%26".
  for (const char c : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                      byte == '-' || byte == '_' || byte == '~' || byte == ' ';
    if (kept) {
      out += QChar(byte);
    } else {
      out += u'%';
      out += QChar(kHex[byte >> 4]);
      out += QChar(kHex[byte & 15]);
    }
  }
  return out;
}

// Dots go before trimming: " A.C. Band " becomes "AC Band".
QString QueryPart(const QString& text) { return EncodeQueryPart(core::Trim(QString(text).remove(u'.'))); }

// "artist+title", blanks still in.
QString SongQuery(const QString& artist, const QString& title) { return QueryPart(artist) + u'+' + QueryPart(title); }

QString WithBlanksAs(QString query, const QString& blank) { return query.replace(u' ', blank); }

}  // namespace

LyricsSites DefaultLyricsSites() {
  // No lyrics site is built in yet: the reserved ".invalid" hosts never
  // answer, so a search finds nothing until real hosts are configured here.
  LyricsSites s;
  s.site1 = QStringLiteral("http://lyrics1.invalid");
  s.site1SearchPage = QStringLiteral("/search.php");
  s.site2Host = QStringLiteral("lyrics2.invalid");
  s.site2Scheme = QStringLiteral("http");
  s.searchService = QStringLiteral("https://www.google.com");
  s.siteSearchPage = QStringLiteral("/custom");
  s.cx = QString();
  s.encyclopediaSearch = QStringLiteral("https://www.google.com/search");
  return s;
}

const LyricsSites& CurrentLyricsSites() { return Sites(); }
void SetLyricsSites(const LyricsSites& sites) { Sites() = sites; }
void ResetLyricsSites() { Sites() = DefaultLyricsSites(); }

void SetLyricsSiteAddresses(const QStringList& addresses) {
  LyricsSites& s = Sites();
  // Fewer than three addresses leave the later settings as they were.
  if (addresses.size() > 0) s.site1 = addresses[0];
  if (addresses.size() > 1) {
    const QUrl site2(addresses[1]);
    s.site2Scheme = site2.scheme();
    s.site2Host = site2.port() < 0 ? site2.host() : QStringLiteral("%1:%2").arg(site2.host()).arg(site2.port());
  }
  if (addresses.size() > 2) {
    s.searchService = addresses[2];
    s.encyclopediaSearch = addresses[2] + QStringLiteral("/search");
  }
}

QString LyricsSite2Address() { return Sites().site2Scheme + QStringLiteral("://") + Sites().site2Host; }

QString LyricsSite1SearchAddress(const QString& artist, const QString& title) {
  const LyricsSites& s = Sites();
  // Blanks become "%2B" here: artist "The Band" and title "Up" give "?word=The%2BBand+Up", with
  // the "+" between the two kept.
  return s.site1 + s.site1SearchPage + QStringLiteral("?word=") +
         WithBlanksAs(SongQuery(artist, title), QStringLiteral("%2B"));
}

QString LyricsSite2SearchAddress(const QString& artist, const QString& title) {
  const LyricsSites& s = Sites();
  const QString query = SongQuery(artist, title);
  const QString account = QStringLiteral("cx=") + s.cx + QStringLiteral("&cof=FORID%3A11&ie=UTF-8");
  const QString site = QStringLiteral("&sa=Search&siteurl=") + s.site2Host + QStringLiteral("%252F");
  // The site's own results address uses "%2B" for blanks and goes whole into rurl, UrlEncoded,
  // while the service's q uses "+".
  const QString ownResults = LyricsSite2Address() + QStringLiteral("/search_results.php?") + account +
                             QStringLiteral("&q=") + WithBlanksAs(query, QStringLiteral("%2B")) + site;
  return s.searchService + s.siteSearchPage + u'?' + account + QStringLiteral("&q=") +
         WithBlanksAs(query, QStringLiteral("+")) + site + QStringLiteral("&ad=w9&num=10&rurl=") +
         core::UrlEncode(ownResults);
}

QString EncyclopediaSearchAddress(const QStringList& terms) {
  QStringList encoded;
  for (const QString& term : terms) encoded << core::UrlEncode(term);
  // An empty term still adds its "+", as with the empty third term of StationEncyclopediaTerms.
  return Sites().encyclopediaSearch + QStringLiteral("?q=") + encoded.join(u'+');
}

QStringList StationEncyclopediaTerms(const QString& headerText) {
  const QStringList parts = core::SplitText(headerText, u'-');
  if (parts.isEmpty()) return {QStringLiteral("wikipedia"), core::Trim(headerText), QString()};
  // Only the first part is trimmed; the second is passed as SplitText gives it.
  return {QStringLiteral("wikipedia"), core::Trim(parts[0]), parts.size() > 1 ? parts[1] : QString()};
}

bool SearchLyricsSite1(const QString& artist, const QString& title, QString& page, QString* why) {
  return core::HttpGetText(LyricsSite1SearchAddress(artist, title), page, why);
}

bool SearchLyricsSite2(const QString& artist, const QString& title, QString& page, QString* why) {
  QString answer;
  const bool answered = core::HttpGetText(LyricsSite2SearchAddress(artist, title), answer, why);
  // The answer is read even when the request failed, so Page is whatever LyricsSite2Results makes
  // of it.
  page = LyricsSite2Results(answer);
  return answered;
}

bool GetLyricsSite1(const QString& address, QString& lyrics, QString* why) {
  QString page;
  const bool answered = core::HttpGetText(address, page, why);
  lyrics = LyricsFromSite1Page(page);
  return answered;
}

bool GetLyricsSite2(const QString& address, QString& lyrics, QString* why) {
  QString page;
  const bool answered = core::HttpGetText(address, page, why);
  lyrics = LyricsFromSite2Page(page);
  return answered;
}

bool IsLyricsSite2Address(const QString& address) {
  // An empty host matches nothing, so every address then goes to the first site's reader.
  return !Sites().site2Host.isEmpty() && core::TextContains(Sites().site2Host, address) > 0;
}

QString GetLyricsOfHit(const QString& address, QString* why) {
  QString lyrics;
  if (IsLyricsSite2Address(address)) {
    // The answered flag is dropped here: a failure shows only through Why and the lyrics read.
    GetLyricsSite2(address, lyrics, why);
  } else {
    GetLyricsSite1(address, lyrics, why);
  }
  return lyrics;
}

void PickWikiLink(const QString& page, QString& address, const std::function<bool(const QString&)>& reachable) {
  address = PickWikiLinkFrom(
      page, reachable ? reachable : [](const QString& url) { return core::UrlIsReachable(url); });
}

QList<LyricsHit> SearchLyricsHits(const QString& artist, const QString& title, const LyricsHitFilter& filter,
                                  const std::function<void()>& afterHit, LyricsSearchOutcome* outcome) {
  LyricsSearchOutcome told;
  // Answered counts the sites that answered, 0 to 2. LastFailure keeps the reason of the later one
  // that failed.
  const auto tell = [&told](bool answered, const QString& why) {
    if (answered)
      ++told.answered;
    else
      told.lastFailure = why;
  };
  QString page1, why1;
  tell(SearchLyricsSite1(artist, title, page1, &why1), why1);
  LyricsPage site1(page1);
  QList<LyricsHit> hits = CollectLyricsHits(
      site1,
      [&] {
        QString page2, why2;
        tell(SearchLyricsSite2(artist, title, page2, &why2), why2);
        return LyricsPage(page2);
      },
      filter, afterHit);
  if (outcome) *outcome = told;
  return hits;
}

}  // namespace ui
