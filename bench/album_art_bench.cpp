// The album-art picker's result-page scan: pages of growing size, with the
// eight links at the end (the scan passes the whole page) and with a marker
// but no "&" repeated all through it. The time should grow with the page.

#include <benchmark/benchmark.h>

#include "ui/operations/album_art/result_page.h"

namespace {

QString pageOf(qsizetype bytes, bool linksWithoutEnd) {
  const QString filler = QStringLiteral("<div class=\"x\">filler text and &amp; entities</div>\n");
  QString page;
  page.reserve(bytes + 4096);
  if (linksWithoutEnd) {
    while (page.size() < bytes) page += QStringLiteral("<a href=\"/imgres?imgurl=http://img/x.jpg\">");
    return page;
  }
  while (page.size() < bytes) page += filler;
  for (int i = 0; i < 8; ++i) page += QStringLiteral("<a href=\"/imgres?imgurl=http://img/%1.jpg&amp;h=1\">").arg(i);
  return page;
}

void BM_ResultPageLinksAtTheEnd(benchmark::State& state) {
  const QString page = pageOf(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(ui::album_art::ResultPictureAddresses(page));
  state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK(BM_ResultPageLinksAtTheEnd)->Range(64 << 10, 8 << 20);

void BM_ResultPageMarkersWithoutAmpersand(benchmark::State& state) {
  const QString page = pageOf(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(ui::album_art::ResultPictureAddresses(page, 1 << 30));
  state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK(BM_ResultPageMarkersWithoutAmpersand)->Range(64 << 10, 8 << 20);

}  // namespace
