// Taking the hits of an 8 MiB result page. The second site's page spreads
// 10,000 of the search service's own links over its 8 MiB, all skipped before
// its 30 hits at the end; the first site's page is hits only, every one taken.
// Every skip and every hit cuts the page, so this shows whether a cut copies
// the rest of the page each time.

#include <benchmark/benchmark.h>

#include "ui/operations/lyrics/lyrics_pages.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace {

constexpr qsizetype kPageSize = 8 * 1024 * 1024;

void UseTestHosts() {
  ui::LyricsSites s = ui::DefaultLyricsSites();
  s.site1 = QStringLiteral("http://one.test");
  s.site2Host = QStringLiteral("two.test");
  s.searchService = QStringLiteral("http://find.test");
  ui::SetLyricsSites(s);
}

QString SiteTwoPage() {
  QString page = QStringLiteral("Results</b> for <b>x");
  const QString filler((kPageSize - 64 * 1024) / 10000, u'x');
  for (int i = 0; i < 10000; ++i)
    page +=
        QStringLiteral("<table><tr><td><a href=\"http://find.test/custom?start=%1\">%1</a></table>\n").arg(i) + filler;
  for (int i = 0; i < 30; ++i)
    page += QStringLiteral(
                "<table><tr><td><a href=\"http://two.test/lyrics/a/s%1.html\" class=l target=\"_top\">"
                "Song %1 <b>Artist</b> LYRICS</a></table>\n")
                .arg(i);
  return ui::LyricsSite2Results(page);
}

QString SiteOnePage() {
  QString page;
  for (int i = 0; page.size() < kPageSize; ++i)
    page += QStringLiteral(
                "<a href=\"/display/artist/song_%1.html\">Song %1</a> by <a href=\"/artist/a.html\">"
                "Artist</a><br>\n")
                .arg(i);
  return page;
}

template <bool (*Next)(ui::LyricsPage&, QString&, QString&)>
void TakeAllHits(benchmark::State& state, const QString& text) {
  std::int64_t hits = 0;
  for (auto _ : state) {
    ui::LyricsPage page(text);
    QString address, caption;
    hits = 0;
    while (Next(page, address, caption)) ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_SiteTwoHitsBehindOwnLinks(benchmark::State& state) {
  UseTestHosts();
  static const QString page = SiteTwoPage();
  TakeAllHits<ui::NextLyricsHitSite2>(state, page);
}
BENCHMARK(BM_SiteTwoHitsBehindOwnLinks)->Unit(benchmark::kMillisecond);

void BM_SiteOneHits(benchmark::State& state) {
  UseTestHosts();
  static const QString page = SiteOnePage();
  TakeAllHits<ui::NextLyricsHitSite1>(state, page);
}
BENCHMARK(BM_SiteOneHits)->Unit(benchmark::kMillisecond);

}  // namespace
