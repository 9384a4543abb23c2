#pragma once
// Reading the lyrics sites' pages: hits from result pages, lyrics from song
// pages, the encyclopedia link from a search result page. Pure functions over
// page text as core::HttpGetText gives it (the bytes as ANSI characters).

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace ui {

// A result page read from the front: every hit taken cuts the page behind it.
// The cut only moves a position, and each text searched for remembers where
// it was last found, so taking all the hits of a page reads it about once
// instead of copying its rest at every step.
class LyricsPage {
 public:
  LyricsPage() = default;
  explicit LyricsPage(QString text) : text_(std::move(text)) {}

  QStringView rest() const { return QStringView(text_).mid(front_); }
  QString restText() const { return text_.mid(front_); }

  // 1-based position of Needle in the rest, 0 when absent.
  qsizetype pos(QStringView needle, Qt::CaseSensitivity cs = Qt::CaseSensitive);
  // The rest from its 1-based Index on (an index below 1 cuts nothing).
  void cutAt(qsizetype index);
  // Count characters of the rest from its 1-based Index, clamped to the rest.
  QString copy(qsizetype index, qsizetype count) const;

 private:
  struct Found {
    QString needle;
    Qt::CaseSensitivity cs;
    qsizetype from;  // where the search started
    qsizetype at;    // first place at or after From, -1 for none
  };
  QString text_;
  qsizetype front_ = 0;
  std::vector<Found> found_;
};

// The next hit of a result page: its address and caption, and the page cut
// behind it. True when the address names an ".html" page; false without a
// further hit (the page then stays as it was).
bool NextLyricsHitSite1(LyricsPage& page, QString& address, QString& caption);
bool NextLyricsHitSite2(LyricsPage& page, QString& address, QString& caption);

// Site 2's search answer from behind its "</b> for <b>" heading.
QString LyricsSite2Results(const QString& page);

// A song page's lyrics as plain text; empty without the site's lyrics marker
// or when markup ("/>") is left in them.
QString LyricsFromSite1Page(const QString& page);
QString LyricsFromSite2Page(const QString& page);

// The encyclopedia candidates of a search result page: the "related" address
// and the first result link behind the search links (each empty when the page
// has none).
struct WikiLinkCandidates {
  QString related;
  QString firstResult;
};
WikiLinkCandidates FindWikiLinkCandidates(const QString& page);
// The first candidate that Reachable accepts, else empty.
QString PickWikiLinkFrom(const QString& page, const std::function<bool(const QString&)>& reachable);

struct LyricsHit {
  QString caption;
  QString address;
  bool operator==(const LyricsHit&) const = default;
};

// Which hits a search lists: all of them, or those whose caption names the
// song's artist or its title (ignoring case).
struct LyricsHitFilter {
  bool all = false;
  QString artist;
  QString title;
  bool accepts(const QString& caption) const;
};

// At most 22 hits are taken from both pages together: the first site's until
// 21 are taken, then the second site's until 21 are taken in all, but at least
// one of them. The listed ones are returned in order. AfterHit runs after
// every hit taken. Site2Page is asked for only once the first page is done.
QList<LyricsHit> CollectLyricsHits(LyricsPage& site1, const std::function<LyricsPage()>& site2Page,
                                   const LyricsHitFilter& filter, const std::function<void()>& afterHit = {});

}  // namespace ui
