// The disc's rows and each track's target, without widgets.

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include "media/cddb/cddb_query.h"
#include "ui/operations/rip/rip_disc.h"
#include "ui/operations/rip/rip_targets.h"

namespace {

using namespace ui::rip;
using platform::audio::CdTrack;

QList<CdTrack> Tracks(const QList<std::int64_t>& sectors, int dataFirst = -1) {
  QList<CdTrack> tracks;
  std::int64_t at = 0;
  for (int i = 0; i < sectors.size(); ++i) {
    CdTrack t;
    t.number = i + 1;
    t.audio = i != dataFirst;
    t.firstSector = at;
    t.sectors = sectors.at(i);
    at += t.sectors;
    tracks << t;
  }
  return tracks;
}

cddb::TCDDBAlbum Parse(const QByteArray& xmcd) {
  cddb::TCDDBQuery query;
  query.XMCD_ExtractTrackList(xmcd);
  return query.AlbumRec;
}

TEST(RipDiscTest, NoCddbDataKeepsThePresetsAndNumbersTheTitles) {
  // 75 sectors a second: 150 s and 61.5 s.
  const RipDisc disc = BuildRipDisc(Tracks({11250, 4612}), nullptr);
  EXPECT_EQ(disc.fields.artist, "Artist");
  EXPECT_EQ(disc.fields.album, "Album");
  EXPECT_EQ(disc.fields.genre, "Unknown");
  EXPECT_EQ(disc.fields.year, "2000");
  EXPECT_FALSE(disc.various);
  ASSERT_EQ(disc.rows.size(), 2);
  EXPECT_EQ(disc.rows[0].title, "Track 1");
  EXPECT_EQ(disc.rows[1].title, "Track 2");
  EXPECT_EQ(disc.rows[0].time, "2:30");
  EXPECT_EQ(disc.rows[1].time, "1:01");
}

TEST(RipDiscTest, MixedDiscShowsItsDataTrack) {
  const RipDisc disc = BuildRipDisc(Tracks({300, 75}, 0), nullptr);
  EXPECT_FALSE(disc.rows[0].audio);
  EXPECT_EQ(disc.rows[0].time, "(data)");
  EXPECT_EQ(disc.rows[0].bytes, -1);
  EXPECT_EQ(disc.rows[1].time, "0:01");
}

TEST(RipDiscTest, EntriesGiveFieldsTitlesAndVarious) {
  struct Case {
    const char* name;
    QByteArray xmcd;
    RipDiscFields fields;
    QStringList artists, titles;
    bool various;
  };
  const Case cases[] = {
      {"plain", "DTITLE=Band / Gold\nDYEAR=1999\nDGENRE=Rock\nTTITLE0=One\nTTITLE1=Two\n",
       {"Band", "Gold", "Rock", "1999"}, {"Band", "Band"}, {"One", "Two"}, false},
      // A DTITLE without "/": no disc artist, the titles stay.
      {"no slash", "DTITLE=Only Album\nTTITLE0=First\nTTITLE1=Second\n",
       {"Artist", "Only Album", "Unknown", "2000"}, {"", ""}, {"First", "Second"}, false},
      {"various", "DTITLE=Various / Mix\nTTITLE0=A / One\nTTITLE1=B / Two\n",
       {"Various", "Mix", "Unknown", "2000"}, {"A", "B"}, {"One", "Two"}, true},
      // An empty title becomes "Track n"; an entry shorter than the disc too.
      {"short", "DTITLE=Band / Gold\nTTITLE0=\n", {"Band", "Gold", "Unknown", "2000"}, {"Band", ""},
       {"Track 1", "Track 2"}, false},
  };
  for (const Case& c : cases) {
    const cddb::TCDDBAlbum album = Parse(c.xmcd);
    const RipDisc disc = BuildRipDisc(Tracks({7500, 7500}), &album);
    EXPECT_EQ(disc.fields.artist, c.fields.artist) << c.name;
    EXPECT_EQ(disc.fields.album, c.fields.album) << c.name;
    EXPECT_EQ(disc.fields.genre, c.fields.genre) << c.name;
    EXPECT_EQ(disc.fields.year, c.fields.year) << c.name;
    EXPECT_EQ(disc.various, c.various) << c.name;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(disc.rows[i].artist, c.artists[i]) << c.name << " " << i;
      EXPECT_EQ(disc.rows[i].title, c.titles[i]) << c.name << " " << i;
    }
  }
}

RipNaming Naming(const QString& root) {
  RipNaming naming;
  naming.root = root;
  naming.artist = "Band";
  naming.album = "Gold";
  naming.genre = "Rock";
  naming.year = "1999";
  naming.normalTemplate = "ARTIST\\ALBUM\\TRACK - TITLE";
  naming.variousTemplate = "Various\\ALBUM\\TRACK - ARTIST - TITLE";
  return naming;
}

TEST(RipTargetTest, NamesStayLiteralInsideTheRoot) {
  const RipNaming naming = Naming("/music/Lib");
  EXPECT_EQ(RipTargetName(naming, "Band", "Intro", 1), "/music/Lib/Band/Gold/01 - Intro");
  // Quotes, a shell's ";" and folder tricks are only characters of one name.
  EXPECT_EQ(RipTargetName(naming, "Band", "Say \"hi\"; rm -rf ~", 2), "/music/Lib/Band/Gold/02 - Say 'hi'; rm -rf ~");
  EXPECT_EQ(RipTargetName(naming, "Band", "../../etc", 3), "/music/Lib/Band/Gold/03 - ..-..-etc");
  RipNaming various = naming;
  various.various = true;
  EXPECT_EQ(RipTargetName(various, "Guest", "Song", 4), "/music/Lib/Various/Gold/04 - Guest - Song");
  // "|" and "^" are characters of the name, never an empty name ("<folder>/.flac").
  EXPECT_EQ(RipTargetName(naming, "Band", "Left | Right", 5), "/music/Lib/Band/Gold/05 - Left ^ Right");
  EXPECT_EQ(RipTargetName(naming, "Band", "Up ^ Down", 6), "/music/Lib/Band/Gold/06 - Up ^ Down");
  // A template that gives nothing for the track: no target (the track is skipped).
  RipNaming genreOnly = naming;
  genreOnly.normalTemplate = "GROUP";
  EXPECT_EQ(RipTargetName(genreOnly, "Band", "Intro", 1), "");
  RipNaming noRoot = naming;
  noRoot.root.clear();
  EXPECT_EQ(RipTargetName(noRoot, "Band", "Intro", 1), "");
  // A name too long for one component is cut, with room left for " [n]" and the extension.
  const QString longName = RipTargetName(naming, "Band", QString(400, u'x'), 7);
  EXPECT_LE(longName.section(u'/', -1).toUtf8().size() + 6 + 5, 255);
}

TEST(RipTargetTest, ExistingFilesAndFoldersTakeNumbers) {
  QTemporaryDir dir;
  const QString root = dir.path();
  const QString album = root + "/Band/Gold";
  QDir().mkpath(album);
  const auto touch = [](const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(album + "/01 - Title.flac");
  touch(album + "/01 - Title [1].flac");
  const QStringList names = {album + "/01 - Title", album + "/02 - Other", QString(), album + "/01 - Title"};

  // Leave: the taken names go to the first free " [n]", a repeated name too.
  EXPECT_EQ(PlanRipNames(names, ".flac", RipExisting::LeaveExisting),
            QStringList({album + "/01 - Title [2]", album + "/02 - Other", QString(), album + "/01 - Title [3]"}));
  // An mp3 of the same name is another file.
  EXPECT_EQ(PlanRipNames(names, ".mp3", RipExisting::LeaveExisting).value(0), album + "/01 - Title");

  // Copy: one copy folder for every track of the existing folder.
  QDir().mkpath(album + " [1]");
  EXPECT_EQ(PlanRipNames(names, ".flac", RipExisting::CopyFolder),
            QStringList({album + " [2]/01 - Title", album + " [2]/02 - Other", QString(), album + " [2]/01 - Title [1]"}));
  // A folder that does not exist yet is used as it is.
  EXPECT_EQ(PlanRipNames({root + "/New/01 - A"}, ".flac", RipExisting::CopyFolder), QStringList({root + "/New/01 - A"}));
  EXPECT_EQ(RipTargetFolders(names), QStringList({album + "/"}));
}

}  // namespace
