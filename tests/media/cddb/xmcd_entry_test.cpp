/*
 * These tests check how xmcd entries are parsed into a TCDDBAlbum. Fixture files are parsed
 * through TCDDBQuery::XMCD_ExtractTrackList, and inline lines through ParseXmcdEntry and
 * UnescapeXmcdValue. Together they cover values split over repeated keys, track artist separators,
 * per-line text decoding, cut entries, escapes, and bounds on track numbers and lengths. The last
 * test checks that the raw entry is passed to the clipboard hook.
 */
#include "media/cddb/xmcd_entry.h"

#include <gtest/gtest.h>

#include "media/cddb/cddb_query.h"
#include "media/cddb/clipboard_hook.h"
#include "tests/support/fixtures.h"

namespace {

using cddb::TCDDBAlbum;
using cddb::TCDDBQuery;

// This reads a fixture, parses it into the query, and returns a copy of AlbumRec. An empty file
// fails the expectation, but the parse still runs.
TCDDBAlbum ParseFixture(TCDDBQuery& query, const char* name) {
  const QByteArray bytes = test_support::ReadFileBytes(test_support::FixturePath(QStringLiteral("cddb/") + name));
  EXPECT_FALSE(bytes.isEmpty()) << name;
  query.XMCD_ExtractTrackList(bytes);
  return query.AlbumRec;
}

TEST(XmcdEntry, JoinsValuesSplitOverLinesOfOneKey) {
  TCDDBQuery query;
  const TCDDBAlbum album = ParseFixture(query, "repeated_keys.xmcd");
  EXPECT_EQ(album.AlbumArtist, QStringLiteral("Various Artists"));
  EXPECT_EQ(album.Album, QStringLiteral("A Very Long Album Title That The Server Split Over Two Lines"));
  ASSERT_EQ(album.TrackCount, 3);
  // The lines of one key are joined before escapes are undone. That is why an escape split across
  // two lines still becomes a line break.
  EXPECT_EQ(album.Title, (QStringList{QStringLiteral("Opening"),
                                      QStringLiteral("A title so long that the server cuts it into three lines, with "
                                                     "a line break\r\n in the middle of its escape"),
                                      QStringLiteral("Closing")}));
  EXPECT_EQ(album.Artist, (QStringList{QStringLiteral("First Artist"), QStringLiteral("Second Artist"),
                                       QStringLiteral("Third Artist")}));
  EXPECT_EQ(album.TrackExt,
            (QStringList{QStringLiteral("Track one notes continued"), QString(), QStringLiteral("A back\\slash")}));
  // DiscExt keeps the YEAR and ID3G text as it is, while the year is also taken out into Year.
  EXPECT_EQ(album.DiscExt, QStringLiteral("Recorded live\tin one take. YEAR: 1999 ID3G: 17"));
  EXPECT_EQ(album.Year, QStringLiteral("1999"));
  EXPECT_EQ(album.Genre, QStringLiteral("Rock"));
  EXPECT_EQ(album.Generated, QStringLiteral("by a test"));
  EXPECT_EQ(album.DiscLength, QStringLiteral("622 seconds"));
  // The query's LogStr must hold exactly 30 entries after this parse.
  EXPECT_EQ(query.LogStr.size(), 30);
}

TEST(XmcdEntry, EachSeparatorNamesTheTrackArtist) {
  TCDDBQuery query;
  const TCDDBAlbum album = ParseFixture(query, "mixed_separators.xmcd");
  const QStringList artists{"Disc Artist",     "Slash Artist", "Back Artist", "Spaced Artist",
                            "Trailing Artist", "Dash",         "Disc Artist"};
  const QStringList titles{"Plain Title Before Any Split",
                           "Slash Title",
                           "Back Title",
                           "Spaced Title",
                           "Trailing Title",
                           "Artist Dash Title",
                           "Plain"};
  EXPECT_EQ(album.TrackCount, 7);
  EXPECT_EQ(album.Artist, artists);
  EXPECT_EQ(album.Title, titles);
}

TEST(XmcdEntry, DecodesEachLineAsUtf8ElseWindows1252) {
  TCDDBQuery query;
  TCDDBAlbum album = ParseFixture(query, "latin1.xmcd");
  EXPECT_EQ(album.AlbumArtist, QStringLiteral("Beyoncé"));
  // The "€" shows that a line which is not valid UTF-8 is read as Windows-1252 and not as Latin-1.
  EXPECT_EQ(album.Album, QStringLiteral("Café € Crème"));
  EXPECT_EQ(album.Title, (QStringList{QStringLiteral("Déjà vu"), QStringLiteral("Grüße")}));

  album = ParseFixture(query, "utf8.xmcd");
  EXPECT_EQ(album.AlbumArtist, QStringLiteral("Björk"));
  EXPECT_EQ(album.Album, QStringLiteral("Ελληνικά 日本語"));
  EXPECT_EQ(album.Title, QStringList{QStringLiteral("Ærø 🎵 song")});
}

TEST(XmcdEntry, EachParseStartsFromAnEmptyRecord) {
  TCDDBQuery query;
  ParseFixture(query, "repeated_keys.xmcd");
  const TCDDBAlbum album = ParseFixture(query, "utf8.xmcd");
  // The fields left empty here were set by the first parse, so a second parse on the same query
  // keeps nothing from the earlier one.
  EXPECT_EQ(album.Year, QString());
  EXPECT_EQ(album.Genre, QString());
  EXPECT_EQ(album.DiscExt, QString());
  EXPECT_EQ(album.Generated, QString());
  EXPECT_EQ(album.TrackCount, 1);
  EXPECT_EQ(album.TrackExt, QStringList{QString()});
}

TEST(XmcdEntry, CutEntryKeepsTheLinesThatArrived) {
  TCDDBQuery query;
  const TCDDBAlbum album = ParseFixture(query, "cut.xmcd");
  EXPECT_EQ(album.Album, QStringLiteral("Cut Album"));
  // The last title keeps the part that arrived before the cut.
  EXPECT_EQ(album.Title, (QStringList{QStringLiteral("Complete Title"), QStringLiteral("Incompl")}));
}

TEST(XmcdEntry, DiscTitleWithoutSlashIsTheAlbum) {
  const TCDDBAlbum album = cddb::ParseXmcdEntry({"DTITLE=Only An Album", "TTITLE0=Song"});
  EXPECT_EQ(album.AlbumArtist, QString());
  EXPECT_EQ(album.Album, QStringLiteral("Only An Album"));
  // With no separator, the whole disc title becomes the album, and both the album artist and the
  // track artist are left empty.
  EXPECT_EQ(album.Artist, QStringList{QString()});
}

TEST(XmcdEntry, UndoesEscapesInOnePass) {
  const struct {
    const char* raw;
    const char* value;
  } cases[] = {
      {R"(a\nb)", "a\r\nb"},     {R"(a\tb)", "a\tb"},  {R"(a\\b)", "a\\b"},
      {R"(a\\nb)", "a\\nb"},  // an escaped backslash before "n" is no line break
      {R"(a\\\nb)", "a\\\r\nb"}, {R"(a\xb)", "a\\xb"}, {R"(end\)", "end\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cddb::UnescapeXmcdValue(QString::fromUtf8(c.raw)), QString::fromUtf8(c.value)) << c.raw;
}

TEST(XmcdEntry, TrackNumbersAndLengthsAreBounded) {
  const QString longText(300, QLatin1Char('x'));
  const TCDDBAlbum album = cddb::ParseXmcdEntry(
      {"TTITLE1=" + longText, "TTITLE99=Beyond a CD", "TTITLE4294967297=Huge", "TTITLE-1=Negative", "TTITLEx=Letter",
       "DYEAR=19999", "DGENRE=" + longText, "EXTT7=No such track", "# Disc length: " + longText});
  // Only TTITLE1 counts, so two tracks are made and track 0 is left empty. Index 99, negative and
  // non-numeric indexes are dropped. 4294967297 does not wrap round onto track 1.
  EXPECT_EQ(album.TrackCount, 2);
  EXPECT_EQ(album.Title, (QStringList{QString(), QString(255, QLatin1Char('x'))}));
  EXPECT_EQ(album.TrackExt, (QStringList{QString(), QString()}));
  // The year is cut to four characters, and Genre and DiscLength are cut to 30.
  EXPECT_EQ(album.Year, QStringLiteral("1999"));
  EXPECT_EQ(album.Genre.size(), 30);
  EXPECT_EQ(album.DiscLength.size(), 30);
  // A cut never leaves half a surrogate pair behind.
  const QString emoji = QString(254, QLatin1Char('a')) + QStringLiteral("🎵");
  // 254 letters plus a two-unit emoji make 256 units. A cut at 255 would split the pair, so the
  // whole emoji is dropped, leaving 254.
  EXPECT_EQ(cddb::ParseXmcdEntry({"DTITLE=" + emoji}).Album, QString(254, QLatin1Char('a')));
}

TEST(XmcdEntry, OffersTheEntryToTheClipboardHook) {
  QString copied;
  cddb::SetCddbClipboardHook([&copied](const QString& text) { copied = text; });
  TCDDBQuery query;
  query.XMCD_ExtractTrackList(QStringLiteral("DTITLE=A / B\r\nTTITLE0=C\r\n"));
  cddb::SetCddbClipboardHook({});
  // The hook receives the raw entry text as it was given.
  EXPECT_EQ(copied, QStringLiteral("DTITLE=A / B\r\nTTITLE0=C\r\n"));
  EXPECT_EQ(query.AlbumRec.Title, QStringList{QStringLiteral("C")});
  // Once the hook is reset to an empty function, parsing goes on without calling it, so copied
  // keeps the earlier text.
  query.XMCD_ExtractTrackList(QStringLiteral("DTITLE=Later"));  // no hook: nothing to call
  EXPECT_EQ(copied, QStringLiteral("DTITLE=A / B\r\nTTITLE0=C\r\n"));
}

}  // namespace
