/*
 * Turns one station address into a list of playable addresses. ResolveStreamUrls empties the list
 * and runs one Resolver, which cleans the address and checks its scheme. An address with a port
 * and no playlist path is added as is. Otherwise PageStep may fetch the page and follow an
 * embedded player, and ContentStep reads the resulting text as ASX, PLS, M3U/MRU or WPL entries.
 * Every fetch counts against one page budget per call, chain_ keeps a nested .pls from being read
 * again, and Add drops duplicates, non-playable entries and anything past the cap.
 */
#include "core/stream_resolver.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

#include "core/ansi_codec.h"
#include "core/file_kinds.h"
#include "core/value_helpers.h"
#include "core/web_transfer.h"
#include "platform/net/fetch_address.h"

namespace core {

namespace {

using platform::net::HttpResponse;
using platform::net::TransferResult;

// Add refuses entries at this size, and Full stops the parsing loops.
constexpr qsizetype kMaxEntries = 100;
// Resolve starts at depth 0 and recurses only while depth is below this, so at most three nested
// levels are read below the given address.
constexpr int kMaxDepth = 3;
// A player candidate is cut to this many characters before its entities are decoded.
constexpr int kMaxCandidate = 256;

// An empty page, as from a failed fetch, contains no mark, so it falls through to ContentStep's
// last branch.
bool Has(const QString& text, QStringView mark) { return text.contains(mark, Qt::CaseInsensitive); }

// The text after Mark (ignoring case) up to the next double quote; empty when Mark is absent.
QString ValueAfter(const QString& line, QStringView mark) {
  const qsizetype at = line.indexOf(mark, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype start = at + mark.size();
  const qsizetype end = line.indexOf(u'"', start);
  // Without a closing quote, the rest of the line is returned.
  return line.mid(start, end < 0 ? -1 : end - start);
}

// Only numeric references and the five XML names match, so something like "&nbsp;" is left as
// written. For example, "&#x41;&amp;" becomes "A&".
QString DecodeXmlEntities(const QString& text) {
  static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);"));
  QString out;
  qsizetype last = 0;
  for (auto it = entity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    if (name.startsWith(u'#')) {
      bool good = false;
      const uint code = name.startsWith(u"#x") ? name.mid(2).toUInt(&good, 16) : name.mid(1).toUInt(&good, 10);
      // A number that overflows (good is false), is zero, is above U+10FFFF or is a surrogate is
      // kept as written.
      if (good && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
      } else {
        out += m.captured(0);
      }
    } else {
      static const QHash<QString, QString> named = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
      // The pattern admits only these five names, so the lookup always succeeds.
      out += named.value(name);
    }
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

// Embedded-player and ASX pages: whitespace folded so that each tag stands on
// a line of its own (lines end with carriage returns).
QString NormaliseMarkup(QString text) {
  // Line breaks go first so that the "><" rule can put each tag on a line ended by '\r', which is
  // what the callers split on.
  text.remove(u'\t').remove(u'\n').remove(u'\r');
  static const std::pair<const char16_t*, const char16_t*> kRules[] = {
      {u"  ", u" "}, {u"> ", u">"}, {u" <", u"<"}, {u" = ", u"="}, {u"><", u">\r<"}, {u"= ", u"="}, {u" =", u"="},
  };
  for (const auto& [from, to] : kRules) text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
  return text;
}

// Playlist lines: at line ends of any kind, or at tabs when that gives a single line.
QStringList PlaylistLines(const QString& text) {
  static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
  QStringList lines = text.split(lineEnds, Qt::SkipEmptyParts);
  // Text with no line ends gives one line, so splitting at tabs is tried instead.
  if (lines.size() < 2) lines = text.split(u'\t', Qt::SkipEmptyParts);
  return lines;
}

bool NamesPlaylist(const QUrl& url) {
  static const QStringList kExtensions = {".pls", ".m3u", ".m3u8", ".asx", ".wax", ".wvx", ".wpl", ".mru"};
  // Only the path is tested, in lower case, so a query string does not hide the extension.
  const QString path = url.path().toLower();
  for (const QString& ext : kExtensions) {
    if (path.endsWith(ext)) return true;
  }
  return false;
}

// The text at Address (its bytes as ANSI characters), a playlist's worth at
// most; a stream gives nothing. A transfer that breaks is tried once more.
QString FetchFromNetwork(const QString& address) {
  platform::net::TransferOptions options;
  options.maxBytes = platform::net::kPlaylistCap;
  options.stopAtStream = true;
  HttpResponse r = WebGet(address, options);
  // Only a failed or timed-out transfer is retried, and only once.
  if (r.result == TransferResult::Failed || r.result == TransferResult::TimedOut) r = WebGet(address, options);
  // An incomplete transfer or a status outside 2xx gives empty text, which later counts as "no
  // page".
  if (r.result != TransferResult::Complete || r.status < 200 || r.status >= 300) return {};
  return AnsiToText(r.body);
}

class Resolver {
 public:
  // Holds references, so the Resolver must not outlive the list or the fetcher.
  Resolver(QStringList& list, const StreamPageFetcher& fetch) : list_(list), fetch_(fetch) {}

  void Resolve(const QString& given, int depth) {
    QString address = Clean(given);
    // An empty address gets no prefix, so it fails the scheme check below.
    if (platform::net::AddressScheme(address).isEmpty() && !address.isEmpty()) address.prepend(u"http://");
    const QString scheme = platform::net::AddressScheme(address);
    if (scheme != u"http" && scheme != u"https" && scheme != u"mms") {
      qWarning("station address %s is not a web or mms address", qUtf8Printable(address));
      return;
    }
    // Recorded before any fetch, so a nested playlist that names this address again is skipped.
    chain_.append(address);
    const QUrl url(address, QUrl::TolerantMode);
    // A host with a port is a stream server; only a playlist there is read.
    if (url.port() != -1 && !NamesPlaylist(url)) {
      Add(address);
      return;
    }
    // ContentStep adds the address itself only when nothing has been added since this point.
    const qsizetype before = list_.size();
    QString page;
    // mms addresses and audio files are not fetched; their empty page leads ContentStep to add the
    // address itself.
    if (scheme != u"mms" && !IsAudioFile(url.path())) page = PageStep(address);
    ContentStep(address, page, depth, before);
  }

 private:
  static QString Clean(QString text) {
    text.remove(u'\r').remove(u'\n').remove(u'\t');
    return text.trimmed().replace(u' ', QStringLiteral("%20"));
  }

  static bool Playable(const QString& address) {
    const QString scheme = platform::net::AddressScheme(address);
    if (scheme != u"http" && scheme != u"https" && scheme != u"mms") return false;
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty();
  }

  void Add(const QString& found) {
    const QString address = Clean(found);
    // Duplicates are compared after cleaning, with case kept.
    if (list_.size() >= kMaxEntries || address.isEmpty() || list_.contains(address)) return;
    if (!Playable(address)) {
      qWarning("station entry %s skipped: not an http, https or mms address", qUtf8Printable(address));
      return;
    }
    list_.append(address);
  }

  bool Full() const { return list_.size() >= kMaxEntries; }

  // Every page counts against one budget for the whole station, nested
  // playlists and embedded players included.
  QString Fetch(const QString& address) {
    // Once the budget is used up, further pages read as empty.
    if (fetches_ >= kMaxStreamPageFetches) {
      qWarning("station page %s not read: %d pages read already", qUtf8Printable(address), fetches_);
      return {};
    }
    ++fetches_;
    return fetch_(address);
  }

  // A page with an embedded media player gives the player's address; a
  // playlist it names replaces the page for the content step.
  QString PageStep(const QString& address) {
    QString page = Fetch(address);
    const bool mplayerType = Has(page, u"type=\"application/x-mplayer2");
    if (!mplayerType && !Has(page, u"6bf52a52-394a-11d3-b153-00c04f79faa6") &&
        !Has(page, u"22d6f312-b0f6-11d0-94ab-0080c74c7e95")) {
      return page;
    }
    // Only the first line that gives a usable candidate counts. mms candidates are added and the
    // scan goes on, while an audio file is added and ends the step with no page.
    const QStringList lines = NormaliseMarkup(page).split(u'\r');
    for (const QString& line : lines) {
      QString candidate;
      if (Has(line, u"<param name=\"filename\" value=\"")) {
        candidate = ValueAfter(line, u"<param name=\"filename\" value=\"");
      } else if (Has(line, u"<param name=\"url\" value=\"")) {
        candidate = ValueAfter(line, u"<param name=\"url\" value=\"");
      } else if (mplayerType && Has(line, u"type=\"application/x-mplayer2\"")) {
        const qsizetype at = line.indexOf(u"type=\"application/x-mplayer2\"", 0, Qt::CaseInsensitive);
        // src is looked for only after the type attribute on the same line.
        candidate = ValueAfter(line.mid(at), u"src=\"");
      }
      candidate = DecodeXmlEntities(candidate.left(kMaxCandidate)).trimmed();
      if (candidate.isEmpty()) continue;
      if (candidate.startsWith(u"mms:", Qt::CaseInsensitive)) {
        Add(candidate);
        continue;
      }
      if (!Playable(candidate)) continue;
      if (IsAudioFile(QUrl(candidate, QUrl::TolerantMode).path())) {
        Add(candidate);
        return {};
      }
      const QString content = Fetch(candidate);
      // The player's target is an entry itself unless it is an ASX or PLS playlist. Its text is
      // returned either way, so ContentStep parses it in place of the page.
      if (!Has(content, u"<asx version") && !Has(content, u"[playlist]")) Add(candidate);
      return content;
    }
    return {};
  }

  // Before: the list's size when this address's resolving began.
  void ContentStep(const QString& address, const QString& text, int depth, qsizetype before) {
    if (Has(text, u"<asx version")) {
      for (const QString& line : NormaliseMarkup(text).split(u'\r')) {
        if (Full()) break;
        if (Has(line, u"<ref href=\"")) Add(DecodeXmlEntities(ValueAfter(line, u"<ref href=\"")));
      }
    } else if (Has(text, u"[playlist]") || Has(text, u"[reference]")) {
      // Matches entries such as "File1=..." or "Ref2=..." and captures the value; Add cleans it.
      static const QRegularExpression entry(QStringLiteral("^\\s*(?:file|ref)\\d+\\s*=(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
      for (const QString& line : PlaylistLines(text)) {
        if (Full()) break;
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch()) Add(m.captured(1));
      }
    } else if (Has(address, u".mru") || Has(address, u".m3u")) {
      for (const QString& raw : PlaylistLines(text)) {
        const QString line = Clean(raw);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (Full()) break;
        // A line that names a .pls is resolved as a nested playlist. It is skipped silently past
        // the depth or the budget, or when it is already in the chain.
        if (Has(line, u".pls")) {
          if (depth < kMaxDepth && fetches_ < kMaxStreamPageFetches && !chain_.contains(line, Qt::CaseInsensitive))
            Resolve(line, depth + 1);
        } else {
          Add(line);
        }
      }
    } else if (Has(text, u"<media src=")) {
      for (const QString& line : PlaylistLines(text)) {
        if (Full()) break;
        if (!Has(line, u"<media src=")) continue;
        const qsizetype at = line.indexOf(u"<media src=", 0, Qt::CaseInsensitive);
        // The mark here is a double quote, so `<media src="a.wma"/>` gives a.wma.
        Add(DecodeXmlEntities(ValueAfter(line.mid(at), u"\"")));
      }
    } else if (list_.size() == before) {
      // Nothing else fits: the address is a stream (or the player's own page
      // gave its address already).
      Add(address);
    }
  }

  QStringList& list_;
  const StreamPageFetcher& fetch_;
  // Counted per Resolver, so each ResolveStreamUrls call has its own budget.
  int fetches_ = 0;
  QStringList chain_;  // addresses being resolved, so a playlist never reads itself again
};

}  // namespace

// The network fetcher reads at most a playlist's worth and stops at a stream.
void ResolveStreamUrls(const QString& url, QStringList& list) { ResolveStreamUrls(url, list, FetchFromNetwork); }

void ResolveStreamUrls(const QString& url, QStringList& list, const StreamPageFetcher& fetch) {
  list.clear();
  // A fresh Resolver per call starts with no chain and no fetches.
  Resolver(list, fetch).Resolve(url, 0);
}

}  // namespace core
