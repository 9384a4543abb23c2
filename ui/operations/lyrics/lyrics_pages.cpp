/*
 * Turns the text of the lyrics sites' pages into hits, lyrics and encyclopedia links. LyricsPage
 * is a forward-only cursor with 1-based pos, copy and cutAt. Each NextLyricsHit function finds a
 * marker with pos, cuts up to it and copies the text between markers, so successive calls walk a
 * page hit by hit. CollectLyricsHits runs the first site's page, then asks for the second site's,
 * and passes each caption through LyricsHitFilter. The song-page and search-page readers work on
 * whole pages with indexOf.
 */
#include "ui/operations/lyrics/lyrics_pages.h"

#include <algorithm>

#include "core/html_text.h"
#include "core/path_text.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace ui {

namespace {

const QString kHtml = QStringLiteral(".html");
const QString kAnchorEnd = QStringLiteral("</a>");

bool IsHtmlAddress(const QString& address) { return core::ExtractLowerExt(address) == kHtml; }

QString CleanCaption(const QString& caption) { return core::ProperCaseName(core::HtmlToText(caption)); }

}  // namespace

// With front 10 and the needle at 14, both 0-based, pos returns 5, and cutAt(5) brings the needle
// to the rest's start. A cached place at or beyond the front is still the first one from the front
// on, because no match lies between From and it.
qsizetype LyricsPage::pos(QStringView needle, Qt::CaseSensitivity cs) {
  if (needle.isEmpty()) return 0;
  auto it = std::find_if(found_.begin(), found_.end(),
                         [&](const Found& f) { return f.cs == cs && QStringView(f.needle) == needle; });
  if (it == found_.end()) {
    found_.push_back({needle.toString(), cs, front_, -1});
    it = found_.end() - 1;
    it->at = text_.indexOf(needle, front_, cs);
  } else if (it->at >= 0 && it->at < front_) {
    // The front passed the place found last: search on from the front.
    it->from = front_;
    it->at = text_.indexOf(needle, front_, cs);
  }
  // An earlier "none from From on" still holds: the front only moves forward.
  return it->at < 0 ? 0 : it->at - front_ + 1;
}

void LyricsPage::cutAt(qsizetype index) {
  // An index of 1 or less leaves the front, so a pos of 0 (absent) never cuts. The front stops at
  // the text's end.
  if (index <= 1) return;
  front_ = std::min(text_.size(), front_ + index - 1);
}

QString LyricsPage::copy(qsizetype index, qsizetype count) const {
  if (count <= 0) return {};
  const QStringView r = rest();
  const qsizetype from = std::max<qsizetype>(index, 1) - 1;
  if (from >= r.size()) return {};
  return r.mid(from, std::min(count, r.size() - from)).toString();
}

bool NextLyricsHitSite1(LyricsPage& page, QString& address, QString& caption) {
  const qsizetype at = page.pos(u"/display/", Qt::CaseInsensitive);
  if (at == 0) return false;
  page.cutAt(at);
  // The song's path runs up to and including its ".html".
  const QString path = page.copy(1, page.pos(kHtml) + 4);
  address = CurrentLyricsSites().site1 + path;
  const bool html = IsHtmlAddress(address);
  // Past the path, its closing quote and ">": the song anchor's text.
  page.cutAt(path.size() + 3);
  caption = page.copy(1, page.pos(kAnchorEnd) - 1);
  // Past the artist anchor's ".html", quote and ">": the artist's name.
  page.cutAt(page.pos(kHtml) + 7);
  const qsizetype artistEnd = page.pos(kAnchorEnd);
  if (artistEnd > 0) caption += QStringLiteral(" - ") + page.copy(1, artistEnd - 1);
  caption = CleanCaption(caption);
  return html;
}

bool NextLyricsHitSite2(LyricsPage& page, QString& address, QString& caption) {
  if (page.pos(u"<table", Qt::CaseInsensitive) == 0) return false;
  // The service's own links (its logo, further result pages) are no hits.
  const QString service = CurrentLyricsSites().searchService;
  if (!service.isEmpty()) {
    const QString own = QStringLiteral("<a href=\"") + service;
    for (qsizetype at = page.pos(own); at > 0; at = page.pos(own)) page.cutAt(at + own.size());
  }
  // 'href="' is six characters long, so pos plus 6 is the "h" of the address.
  page.cutAt(page.pos(u"href=\"http") + 6);
  const qsizetype quote = page.pos(u"\"");
  address = page.copy(1, quote - 1);
  const bool html = IsHtmlAddress(address);
  page.cutAt(quote);
  // 14 is the length of 'target="_top">', so the cut lands on the caption's first character.
  page.cutAt(page.pos(u"target=\"_top\">") + 14);
  const qsizetype end = page.pos(kAnchorEnd);
  caption = page.copy(1, end - 1);
  if (caption.startsWith(u'>')) caption.remove(0, 1);
  page.cutAt(end + 4);
  // The removal is case-sensitive: a lowercase "lyrics" stays in the caption.
  caption.remove(QStringLiteral("LYRICS"));
  caption.replace(QStringLiteral("</b>"), QStringLiteral(" - "));
  if (caption.size() >= 3 && caption[caption.size() - 3] == u'-') caption.chop(3);
  caption = CleanCaption(caption);
  return html;
}

QString LyricsSite2Results(const QString& page) {
  // 12 is the heading's length, so the copy starts right behind its "<b>".
  return core::CopyFrom(page, core::Pos(QStringLiteral("</b> for <b>"), page) + 12);
}

QString LyricsFromSite1Page(const QString& page) {
  static const QString kStart = QStringLiteral("<font face=arial size=2>");
  const qsizetype start = page.indexOf(kStart);
  if (start < 0) return {};
  // The site puts one character (a line break) between the tag and the lyrics.
  const qsizetype from = start + kStart.size() + 1;
  const qsizetype end = page.indexOf(QStringLiteral("</font>"), from);
  if (end < 0) return {};
  QString text = page.mid(from, end - from);
  // Line breaks are replaced before the "/>" test, so a plain "<br>" passes, while "<br />" or any
  // other self-closing tag empties the result.
  text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("'"));
  if (text.contains(QStringLiteral("/>"))) return {};
  // The page's bytes (UTF-8 or Windows-1252) as characters, entities decoded.
  return core::HtmlToText(text);
}

QString LyricsFromSite2Page(const QString& page) {
  static const QString kStart = QStringLiteral("<div id=\"lyrics\" class=\"SCREENONLY\">");
  const qsizetype start = page.indexOf(kStart);
  if (start < 0) return {};
  const qsizetype from = start + kStart.size();
  // The lyrics end at the first "</div>" after the marker.
  const qsizetype end = page.indexOf(QStringLiteral("</div>"), from);
  if (end < 0) return {};
  const QString text = core::HtmlToText(page.mid(from, end - from));
  if (text.contains(QStringLiteral("/>"))) return {};
  return text;
}

WikiLinkCandidates FindWikiLinkCandidates(const QString& page) {
  WikiLinkCandidates found;
  static const QString kRelated = QStringLiteral("q=related:");
  const qsizetype related = page.indexOf(kRelated);
  if (related >= 0) {
    const qsizetype from = related + kRelated.size();
    // The related address is what lies between "q=related:" and the next "+". Without a "+" it
    // stays empty.
    const qsizetype plus = page.indexOf(u'+', from);
    if (plus >= 0) found.related = page.mid(from, plus - from);
  }
  const qsizetype links = page.indexOf(QStringLiteral("href=\"/search?"));
  if (links >= 0) {
    const QString rest = page.mid(links);
    // From the first search link on, the first 'href="http' gives the address. It is read at most
    // 1000 characters long and cut at its closing quote.
    const QString link = core::Copy(rest, core::Pos(QStringLiteral("href=\"http"), rest) + 6, 1000);
    found.firstResult = core::Copy(link, 1, core::Pos(u'"', link) - 1);
  }
  return found;
}

QString PickWikiLinkFrom(const QString& page, const std::function<bool(const QString&)>& reachable) {
  const WikiLinkCandidates found = FindWikiLinkCandidates(page);
  // Reachable is asked only about non-empty candidates, related first. It is not asked about the
  // first result once related is accepted.
  if (!found.related.isEmpty() && reachable(found.related)) return found.related;
  if (!found.firstResult.isEmpty() && reachable(found.firstResult)) return found.firstResult;
  return {};
}

bool LyricsHitFilter::accepts(const QString& caption) const {
  return all || core::TextContains(artist, caption) > 0 || core::TextContains(title, caption) > 0;
}

QList<LyricsHit> CollectLyricsHits(LyricsPage& site1, const std::function<LyricsPage()>& site2Page,
                                   const LyricsHitFilter& filter, const std::function<void()>& afterHit) {
  // One count over both sites: a site's loop ends once more than 20 hits are
  // taken in all, so the second site still gives one when the first gave 21.
  constexpr int kLast = 20;
  QList<LyricsHit> hits;
  int taken = 0;
  auto takeAll = [&](LyricsPage& page, bool (*next)(LyricsPage&, QString&, QString&)) {
    QString address, caption;
    while (next(page, address, caption)) {
      // Taken counts every hit read, listed or not, so fewer than 21 may be listed when the filter
      // drops some.
      if (filter.accepts(caption)) hits.append({caption, address});
      if (afterHit) afterHit();
      if (++taken > kLast) break;
    }
  };
  takeAll(site1, NextLyricsHitSite1);
  // An empty Site2Page leaves the second site unasked.
  if (site2Page) {
    LyricsPage site2 = site2Page();
    takeAll(site2, NextLyricsHitSite2);
  }
  return hits;
}

}  // namespace ui
