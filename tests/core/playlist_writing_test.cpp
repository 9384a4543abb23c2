// Playlist texts from rows whose tags or old lines came from elsewhere.
#include <gtest/gtest.h>

#include "core/playlist_formats.h"

namespace {

using core::PlaylistFormat;
using core::PlaylistRow;

TEST(PlaylistWriting, ControlCharactersInTagTextsBecomeBlanks) {
  // Other programs write a NUL into Vorbis comments; the reader refuses a
  // playlist that holds one, so our own list would not open again.
  const QString title = QStringLiteral("Part one") + QChar(u'\0') + QStringLiteral("Part\x01two\x1F\x7F");
  const QList<PlaylistRow> rows = {{"/m/one.mp3", title, QStringLiteral("Band\tX"), 61'000}};
  for (const PlaylistFormat format : {PlaylistFormat::M3u, PlaylistFormat::Pls}) {
    const QByteArray bytes = core::FormatPlaylist(rows, format);
    EXPECT_FALSE(bytes.contains('\0'));
    const auto text = core::DecodePlaylistText(bytes);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("Part one Part two  "))) << text->toStdString();
    EXPECT_EQ(core::PlaylistEntries(*text, format), QStringList{"/m/one.mp3"});
  }
  EXPECT_TRUE(QString::fromUtf8(core::FormatPlaylist(rows, PlaylistFormat::M3u)).contains("Band X - Part one"));
}

TEST(PlaylistWriting, AddingAfterTheHighestIntegerEntryNumberCountsOn) {
  const QList<PlaylistRow> rows = {{"/m/two.mp3", "Two", "Duo", 1000}};
  const QString text = QString::fromUtf8(core::AppendToPlaylist(
      QStringLiteral("[playlist]\nFile2147483647=/m/one.mp3\nNumberOfEntries=1\n"), PlaylistFormat::Pls, rows));
  EXPECT_TRUE(text.contains("File2147483648=/m/two.mp3\r\nTitle2147483648=Two\r\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("NumberOfEntries=2\r\nVersion=2\r\n"));
  // A number past any count is kept as it is, and the new entry counts from the rest.
  const QString huge = QString::fromUtf8(core::AppendToPlaylist(
      QStringLiteral("[playlist]\nFile3=/a.mp3\nFile99999999999999999999999=/b.mp3\n"), PlaylistFormat::Pls, rows));
  EXPECT_TRUE(huge.contains("File99999999999999999999999=/b.mp3\r\nFile4=/m/two.mp3\r\n")) << huge.toStdString();
}

}  // namespace
