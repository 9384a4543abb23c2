// libFuzzer target: result and song pages of the lyrics sites and the
// encyclopedia search, as the fetch hands them over (bytes as ANSI
// characters). Every hit cuts the page, so a page gives at most one hit per
// character; more would mean a loop that never ends.
#include <cstdlib>

#include "core/ansi_codec.h"
#include "tests/fuzz/fuzz_input.h"
#include "ui/operations/lyrics/lyrics_pages.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace {

template <typename Next>
void TakeAll(const QString& text, Next next) {
  ui::LyricsPage page(text);
  QString address, caption;
  qsizetype hits = 0;
  while (next(page, address, caption)) {
    if (++hits > text.size() + 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool hosts = [] {
    ui::LyricsSites s = ui::DefaultLyricsSites();
    s.site1 = QStringLiteral("http://one.test");
    s.site2Host = QStringLiteral("two.test");
    s.searchService = QStringLiteral("http://find.test");
    ui::SetLyricsSites(s);
    return true;
  }();
  (void)hosts;
  fuzz::Input input(data, size);
  const QString page = core::AnsiToText(input.Rest());
  TakeAll(page, ui::NextLyricsHitSite1);
  TakeAll(ui::LyricsSite2Results(page), ui::NextLyricsHitSite2);
  ui::LyricsFromSite1Page(page);
  ui::LyricsFromSite2Page(page);
  ui::PickWikiLinkFrom(page, [](const QString& url) { return url.size() % 2 == 0; });
  ui::LyricsPage collected(page);
  ui::CollectLyricsHits(collected, [&] { return ui::LyricsPage(page); }, {false, QStringLiteral("a"), QString()});
  return 0;
}
