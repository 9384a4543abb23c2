// libFuzzer target: playlist bytes through the reader of every format, and
// rows with texts from the input written and read back: what we write must
// open again with the entries we wrote.
#include "core/playlist_formats.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using core::PlaylistFormat;
  fuzz::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  const QByteArray bytes = input.Rest();
  const PlaylistFormat formats[] = {PlaylistFormat::M3u, PlaylistFormat::Pls, PlaylistFormat::Asx, PlaylistFormat::Asf};
  const QString names[] = {"list.m3u", "list.pls", "list.asx", "list.asf", "list.txt"};
  const auto text = core::DecodePlaylistText(bytes);
  if (text) {
    core::DetectPlaylistFormat(*text, names[choice % 5]);
    for (const PlaylistFormat format : formats) {
      core::PlaylistEntries(*text, format);
      for (const QString& line : text->split(u'\n').mid(0, 64)) core::PlaylistLineEntry(line, format);
    }
  }

  // The input's text as a title and artist (a file name has no NUL, no line break).
  const QString title = QString::fromUtf8(bytes.left(200));
  const QString artist = QString::fromLatin1(bytes.mid(200, 100));
  const QList<core::PlaylistRow> rows = {{"/m/a b.mp3", title, artist, 1000}, {"/m/#2.flac", artist, title, -5}};
  for (const PlaylistFormat format : {PlaylistFormat::M3u, PlaylistFormat::Pls, PlaylistFormat::Asx}) {
    const QByteArray written = core::FormatPlaylist(rows, format);
    const auto back = core::DecodePlaylistText(written);
    if (!back) __builtin_trap();  // our own playlist must open again
    if (core::PlaylistEntries(*back, format) != QStringList{"/m/a b.mp3", "/m/#2.flac"}) __builtin_trap();
    if (text) core::AppendToPlaylist(*text, format, rows);
  }
  return 0;
}
