// libFuzzer target: the station resolver's reading of fetched pages, with no
// network: the first byte picks the station's address, the rest are the pages
// it fetches in turn, separated by NUL bytes.
#include "core/ansi_codec.h"
#include "core/stream_resolver.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const QString addresses[] = {"http://radio.example/list.m3u", "http://radio.example/list.pls",
                               "http://radio.example/show.asx", "http://radio.example/player.html",
                               "radio.example/Station.MRU",     "http://radio.example:8000/x.pls"};
  const QString start = addresses[input.Byte() % 6];
  int fetches = 0;
  const core::StreamPageFetcher fetch = [&](const QString&) {
    if (++fetches > core::kMaxStreamPageFetches) __builtin_trap();  // the budget holds
    return core::AnsiToText(input.Piece());
  };
  QStringList list;
  core::ResolveStreamUrls(start, list, fetch);
  if (list.size() > 100) __builtin_trap();
  for (const QString& entry : list) {
    if (!entry.startsWith(u"http://", Qt::CaseInsensitive) && !entry.startsWith(u"https://", Qt::CaseInsensitive) &&
        !entry.startsWith(u"mms://", Qt::CaseInsensitive))
      __builtin_trap();  // only web and mms addresses come out
  }
  return 0;
}
