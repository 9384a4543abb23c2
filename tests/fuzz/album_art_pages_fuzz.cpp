// libFuzzer target: an image-search result page through the picker's link
// scan, and each address it gives through the browser picker's rules.
#include "tests/fuzz/fuzz_input.h"
#include "ui/operations/album_art/browser_rules.h"
#include "ui/operations/album_art/result_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const QString page = QString::fromUtf8(input.Rest());
  QString last;
  for (const QString& address : ui::album_art::ResultPictureAddresses(page, 64)) {
    if (address.size() > ui::album_art::kMaxResultAddressLength) __builtin_trap();
    const auto decision = ui::album_art::DecideNavigation(address, last);
    if (!decision.pictureAddress.isEmpty() &&
        !decision.pictureAddress.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
      __builtin_trap();
    last = address;
  }
  ui::album_art::DecideNavigation(page, last);
  return 0;
}
