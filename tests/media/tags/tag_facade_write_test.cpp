/*
 * Writes tags through TVELQTag on copies of fixture songs and checks the files with outside
 * readers (ReadWith, Present) and with DecodedMd5 of the audio. Each test sets the facade's
 * options before SetFilename, when it sets any. It then reads the record with TAG(), edits it,
 * passes it to WriteTAG, and compares what the file and a fresh TAG() now hold. The cases cover
 * which tag kinds an option string leaves, formats with one kind, failing writes, shown fields
 * that must not be written back, removal options, rewrites through a copy beside 255-byte names,
 * and names that are no UTF-8.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <iostream>

#include "core/native_names.h"
#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using facade_tests::CopyFixture;
using facade_tests::DecodedMd5;
using facade_tests::Id3v1With;
using facade_tests::ReadWith;
using facade_tests::TagWith;
using media::tags::TVELQTag;

// Each test has its own temporary folder dir_; Make copies the fixture of an extension into it as
// song.<ext> unless a name is given.
class TagFacadeWrite : public ::testing::Test {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  QString Make(const QString& ext, const QString& name = {}) {
    const QString path = dir_.filePath(name.isEmpty() ? QStringLiteral("song.") + ext : name);
    CopyFixture(ext, path);
    return path;
  }
  // The decoded-audio MD5 of an untouched fixture copy, which every write must keep. The static
  // cache holds it per extension for the whole run, so each fixture is decoded once, and the
  // copy's folder goes when the call ends.
  static QString ReferenceMd5(const QString& ext) {
    static QMap<QString, QString> cache;
    if (!cache.contains(ext)) {
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("plain.") + ext);
      CopyFixture(ext, path);
      cache[ext] = DecodedMd5(path);
    }
    return cache[ext];
  }
  QTemporaryDir dir_;
};

// The kinds of one format group: which tool kind is its own tag and where
// the group's four characters stand in the option text.
struct Group {
  const char* ext;
  const char* own;  // "ape" or "vorbis"
  int offset;       // 0-based start of the group in the option text
};

// Sets one group's four flags in the default text, whose groups start at 0, 5, 10 and 15 between
// dashes; offset 15 with v1 and own set and the rest off gives 0011-0011-0011-1010.
QString OptionText(int offset, bool v1, bool v2, bool own, bool remove) {
  QString text = QStringLiteral("0011-0011-0011-0101");
  text[offset] = v1 ? u'1' : u'0';
  text[offset + 1] = v2 ? u'1' : u'0';
  text[offset + 2] = own ? u'1' : u'0';
  text[offset + 3] = remove ? u'1' : u'0';
  return text;
}

// ID3v1 and Vorbis reads report presence in a "present" field; for other kinds any non-empty read
// counts as present.
bool Present(const QString& path, const QString& kind) {
  const QJsonObject read = ReadWith(path, kind);
  if (kind == u"id3v1" || kind == u"vorbis") return read["present"].toBool();
  return !read.isEmpty();
}

TEST_F(TagFacadeWrite, EveryOptionSetLeavesExactlyTheKindsItAsksFor) {
  const Group groups[] = {{"mp3", "ape", 15}, {"aac", "ape", 15}, {"flac", "vorbis", 5}, {"ogg", "vorbis", 10}};
  struct Set {
    bool v1, v2, own, remove;
  };
  std::vector<Set> sets;
  // Bits 1, 2 and 4 pick v1, v2 and own, so the eight sets cover every mix with remove on; the two
  // pushed after them have remove off.
  for (int bits = 0; bits < 8; ++bits) sets.push_back({bool(bits & 1), bool(bits & 2), bool(bits & 4), true});
  sets.push_back({false, true, false, false});
  sets.push_back({true, false, true, false});
  for (const Group& g : groups) {
    const QString reference = ReferenceMd5(g.ext);
    for (const Set& s : sets) {
      const QString options = OptionText(g.offset, s.v1, s.v2, s.own, s.remove);
      SCOPED_TRACE(std::string(g.ext) + " " + options.toStdString());
      // A fresh copy per set, so no set sees the tags an earlier one wrote.
      const QString path = Make(g.ext);
      // Every kind present before the write, with the old title.
      TagWith(path, g.own, {{"title", "Old"}});
      TagWith(path, "id3v23", {{"title", "Old"}});
      Id3v1With(path, "Old", "Old");
      ASSERT_TRUE(Present(path, "id3v2") && Present(path, "id3v1") && Present(path, g.own));

      TVELQTag facade;
      facade.SetTagVersions(options);
      facade.SetVersionNumber(4);
      facade.SetFilename(path);
      auto rec = facade.TAG();
      rec.title = QStringLiteral("New Ω");
      rec.artist = QStringLiteral("Nouvel Artiste");
      const bool wrote = facade.WriteTAG(rec);
      EXPECT_TRUE(wrote);

      // The facade never writes ID3v2 into Ogg (the choice writes the Vorbis
      // comment) and never leaves a group without a kind to write (it writes
      // the format's own: MP3's ID3v2, the Vorbis comment of FLAC and Ogg).
      Set w = s;
      // For example, Ogg with only v2 set expects the Vorbis comment written and, with remove on,
      // neither ID3 kind left.
      if (g.ext == std::string("ogg") && w.v2) {
        w.v2 = false;
        w.own = true;
      }
      // With nothing chosen, offset 15 (mp3 and aac) expects ID3v2 and the other groups their own
      // kind.
      if (!w.v1 && !w.v2 && !w.own) (g.offset == 15 ? w.v2 : w.own) = true;
      const struct {
        const char* kind;
        bool write;
      } kinds[] = {{"id3v1", w.v1}, {"id3v2", w.v2}, {g.own, w.own}};
      for (const auto& k : kinds) {
        const bool present = Present(path, k.kind);
        // A kind that is not written stays only when remove is off.
        EXPECT_EQ(present, k.write || !s.remove) << k.kind;
        if (!k.write || !present) continue;
        const QJsonObject read = ReadWith(path, k.kind);
        // ID3v1 cannot hold Ω, so its title reads back with a question mark in its place.
        EXPECT_EQ(read["title"].toString(), k.kind == std::string("id3v1") ? u"New ?" : u"New Ω") << k.kind;
        EXPECT_EQ(read["artist"].toString(), u"Nouvel Artiste") << k.kind;
        if (k.kind == std::string("id3v2")) {
          EXPECT_EQ(read["version"].toInt(), 4);
        }
      }
      // The write must leave the decoded audio exactly as in the untouched fixture.
      EXPECT_EQ(DecodedMd5(path), reference);
      // The record read back shows what the file now holds (some kind is always written).
      EXPECT_EQ(facade.TAG().artist, u"Nouvel Artiste");
    }
  }
}

TEST_F(TagFacadeWrite, FormatsWithOneTagKindWriteIt) {
  const struct {
    const char* ext;
    const char* kind;
  } cases[] = {{"wv", "ape"}, {"m4a", "mp4"}, {"wma", "asf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const QString path = Make(c.ext);
    TagWith(path, c.kind, {{"title", "Old"}, {"album", "Kept"}});
    TVELQTag facade;
    facade.SetFilename(path);
    auto rec = facade.TAG();
    rec.title = QStringLiteral("New");
    // Only the WMA read is checked for the artist, and it comes back without the surrounding
    // spaces.
    rec.artist = QStringLiteral("  Padded  ");
    ASSERT_TRUE(facade.WriteTAG(rec));
    const QJsonObject read = ReadWith(path, c.kind);
    EXPECT_EQ(read["title"].toString(), u"New");
    EXPECT_EQ(read["album"].toString(), u"Kept");
    if (c.ext == std::string("wma")) {
      EXPECT_EQ(read["artist"].toString(), u"Padded");
    }
    EXPECT_EQ(DecodedMd5(path), ReferenceMd5(c.ext));
  }
}

TEST_F(TagFacadeWrite, AFailedWriteIsReported) {
  // Files whose format the writers cannot parse: every attempt fails.
  for (const char* name : {"broken.ogg", "broken.m4a", "broken.flac"}) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'z' carry no structure that the Ogg, MP4 or FLAC writers accept.
    file.write(QByteArray(4096, 'z'));
    file.close();
    TVELQTag facade;
    facade.SetTagVersions(QStringLiteral("0011-0010-0010-0101"));
    facade.SetFilename(path);
    auto rec = facade.TAG();
    rec.title = QStringLiteral("Never");
    EXPECT_FALSE(facade.WriteTAG(rec)) << name;
    // After the failure the record shows no title, not the one the write tried.
    EXPECT_TRUE(facade.TAG().title.isEmpty()) << name;
  }
  // WAV holds no tags: nothing is written and nothing claims it was.
  const QString wav = Make("wav");
  TVELQTag facade;
  facade.SetFilename(wav);
  auto rec = facade.TAG();
  rec.title = QStringLiteral("Never");
  EXPECT_FALSE(facade.WriteTAG(rec));
  // The refused write leaves the record naming the WAV reader's tag.
  EXPECT_EQ(facade.TAG().tag, u"vWav");
}

TEST_F(TagFacadeWrite, ShownArtistSwapsNeverReachTheFile) {
  const QString path = Make("flac");
  TagWith(path, "vorbis", {{"artist", "A"}, {"composer", "C"}, {"title", "Old"}});
  TVELQTag facade;
  facade.SetFilename(path);
  auto rec = facade.TAG();
  // With both artist and composer in the file, the record's artist shows the composer.
  ASSERT_EQ(rec.artist, u"C");
  rec.title = QStringLiteral("New");
  ASSERT_TRUE(facade.WriteTAG(rec));
  QJsonObject read = ReadWith(path, "vorbis");
  EXPECT_EQ(read["title"].toString(), u"New");
  // Writing the record unchanged keeps the file's own artist and composer and adds no album
  // artist.
  EXPECT_EQ(read["artist"].toString(), u"A");
  EXPECT_EQ(read["composer"].toString(), u"C");
  EXPECT_FALSE(read["_keys"].toArray().contains(QStringLiteral("ALBUMARTIST")));
  EXPECT_EQ(facade.TAG().artist, u"C") << "the record still shows the composer";

  // An artist the user typed is written as typed.
  rec = facade.TAG();
  rec.artist = QStringLiteral("Typed");
  ASSERT_TRUE(facade.WriteTAG(rec));
  read = ReadWith(path, "vorbis");
  EXPECT_EQ(read["artist"].toString(), u"Typed");
}

TEST_F(TagFacadeWrite, ADashTrackIsNotStored) {
  const QString path = Make("mp3");
  TagWith(path, "id3v23", {{"title", "T"}});
  TVELQTag facade;
  facade.SetFilename(path);
  auto rec = facade.TAG();
  // A file without a track number shows the track as a dash.
  ASSERT_EQ(rec.track, u"-");
  rec.title = QStringLiteral("U");
  ASSERT_TRUE(facade.WriteTAG(rec));
  const QJsonObject read = ReadWith(path, "id3v2");
  EXPECT_EQ(read["title"].toString(), u"U");
  EXPECT_FALSE(read.contains("track"));
  EXPECT_EQ(facade.TAG().track, u"-");
}

TEST_F(TagFacadeWrite, RemoveUnusedClearsHiddenFields) {
  const QString path = Make("flac");
  TagWith(
      path, "vorbis",
      {{"title", "T"},
       {"albumartist", "Band"},
       {"composer", "C"},
       {"raw",
        QJsonObject{{"REPLAYGAIN_ALBUM_GAIN", "-3.00 dB"}, {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"}, {"MOOD", "calm"}}}});
  TVELQTag facade;
  facade.SetTagVersions2(QStringLiteral("00000000000000"));
  facade.SetRemoveUnUsed(true);
  facade.SetFilename(path);
  // The record's volume is the album gain in hundredths of a dB: -3.00 dB gives -300, as the track
  // gain of -6.50 dB gives gain -650.
  ASSERT_EQ(facade.TAG().volume, -300);
  ASSERT_TRUE(facade.WriteTAG(facade.TAG()));
  const QJsonArray keys = ReadWith(path, "vorbis")["_keys"].toArray();
  EXPECT_FALSE(keys.contains(QStringLiteral("REPLAYGAIN_ALBUM_GAIN")));
  EXPECT_TRUE(keys.contains(QStringLiteral("REPLAYGAIN_TRACK_GAIN")));
  EXPECT_FALSE(keys.contains(QStringLiteral("COMPOSER")));
  EXPECT_FALSE(keys.contains(QStringLiteral("MOOD")));
  // With the album gain removed the record shows 9999 for the volume, while the track gain and its
  // -650 remain.
  EXPECT_EQ(facade.TAG().volume, 9999);
  EXPECT_EQ(facade.TAG().gain, -650);
}

TEST_F(TagFacadeWrite, HiddenArtRemovesPicturesOnceShownFieldsAreSet) {
  const QString path = Make("mp3");
  TagWith(path, "id3v23", {{"title", "T"}, {"picture", "not really a jpeg"}});
  // A new object forces nothing: the picture stays.
  TVELQTag fresh;
  fresh.SetFilename(path);
  ASSERT_TRUE(fresh.WriteTAG(fresh.TAG()));
  EXPECT_EQ(ReadWith(path, "id3v2")["pictures"].toInt(), 1);
  EXPECT_FALSE(fresh.RemovePICT());

  TVELQTag facade;
  // With this settings string the write removes the picture, RemovePICT reads true and
  // RemoveLYRICS false.
  facade.SetTagVersions2(QStringLiteral("11111111110110"));
  facade.SetFilename(path);
  ASSERT_TRUE(facade.WriteTAG(facade.TAG()));
  EXPECT_EQ(ReadWith(path, "id3v2")["pictures"].toInt(), 0);
  EXPECT_TRUE(facade.RemovePICT());
  EXPECT_FALSE(facade.RemoveLYRICS());
}

TEST_F(TagFacadeWrite, SetLyricsWritesTheLyrics) {
  const QString path = Make("flac");
  TagWith(path, "vorbis", {{"title", "T"}});
  TVELQTag facade;
  facade.SetFilename(path);
  ASSERT_TRUE(facade.SetLyrics(QStringLiteral("la la")));
  EXPECT_EQ(facade.TAG().lyrics, u"la la");
  EXPECT_TRUE(ReadWith(path, "vorbis")["_keys"].toArray().contains(QStringLiteral("LYRICS")));
}

// A tag that outgrows the file's room is rewritten through a copy: beside a
// name of 255 bytes (organize makes them) and with the user attributes a
// file manager set kept on the new file.
TEST_F(TagFacadeWrite, ARewriteWorksBesideTheLongestNamesAndKeepsUserAttributes) {
  const struct {
    const char* ext;
    const char* kind;
  } cases[] = {{"mp3", "id3v2"}, {"ogg", "vorbis"}, {"flac", "vorbis"}, {"wma", "asf"}, {"m4a", "mp4"}};
  const QString title(20000, u'T');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const QString ext = QString::fromLatin1(c.ext);
    // 254 - ext.size() letters, the dot and the extension make a 255-byte name; for mp3 that is
    // 251 n's.
    const QString name = QString(254 - ext.size(), u'n') + u'.' + ext;
    const QString path = Make(ext, name);
    TagWith(path, c.kind, {{"title", "Old"}});
    // A non-empty result is the file system's refusal, and the attribute check below is then
    // skipped.
    const QString refused = test_support::SetUserAttribute(path, "user.xdg.comment", "kept");
    const QString attributes = test_support::UserAttributes(path);
    TVELQTag facade;
    facade.SetFilename(path);
    auto rec = facade.TAG();
    rec.title = title;
    EXPECT_TRUE(facade.WriteTAG(rec));
    EXPECT_EQ(ReadWith(path, c.kind)["title"].toString().size(), title.size());
    // The folder holds only the song, so no temporary copy, hidden or not, is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    if (refused.isEmpty())
      EXPECT_EQ(test_support::UserAttributes(path).toStdString(), attributes.toStdString());
    else
      std::cerr << "user attributes not checked: " << refused.toStdString() << "\n";
    // Removing the song keeps the next case's folder listing down to its own name.
    QFile::remove(path);
  }
}

// A song whose folder and name are no UTF-8 ("caf\xE9/\xE9t\xE9.mp3", as
// copied from an old disk) is written in every format, in place and through
// a temporary file (a title that outgrows the tag's room), and read back by
// mutagen through a link of a plain name. Nothing else is left in the folder.
TEST_F(TagFacadeWrite, NamesThatAreNoUtf8AreWrittenInEveryFormat) {
  const struct {
    const char* ext;
    const char* kind;
  } cases[] = {{"mp3", "id3v2"}, {"ogg", "vorbis"}, {"flac", "vorbis"}, {"wv", "ape"}, {"m4a", "mp4"}, {"wma", "asf"}};
  // \xE9 on its own is no valid UTF-8, so the folder exists only under its native bytes.
  const QByteArray folder = core::EncodeFileName(dir_.path()) + "/caf\xE9";
  // QTemporaryDir cannot remove names that are no UTF-8: whatever a failed
  // case left there goes at the end.
  struct RemovedAtEnd {
    QByteArray folder;
    // Runs even when an assertion returns early. It lists the folder through its decoded name,
    // unlinks each entry by its native bytes, and then removes the folder.
    ~RemovedAtEnd() {
      for (const QString& name : core::FolderEntryNames(core::DecodeFileName(folder)))
        ::unlink((folder + '/' + core::EncodeFileName(name)).constData());
      ::rmdir(folder.constData());
    }
  } removed{folder};
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  for (const auto& c : cases) {
    // The short title fits the tag in place; 20000 characters force the rewrite through a
    // temporary file.
    for (const QString& title : {QStringLiteral("New"), QString(20000, u'T')}) {
      SCOPED_TRACE(std::string(c.ext) + " title of " + std::to_string(title.size()));
      const QString plain = Make(QString::fromLatin1(c.ext));
      TagWith(plain, c.kind, {{"title", "Old"}, {"album", "Kept"}});
      const QByteArray native = folder + "/\xE9t\xE9." + c.ext;
      // The tagged song moves under the non-UTF-8 name, and DecodeFileName gives the QString the
      // facade is handed.
      ASSERT_EQ(::rename(core::EncodeFileName(plain).constData(), native.constData()), 0);
      const QString path = core::DecodeFileName(native);
      TVELQTag facade;
      facade.SetFilename(path);
      EXPECT_EQ(facade.TAG().title, u"Old");
      auto rec = facade.TAG();
      rec.title = title;
      EXPECT_TRUE(facade.WriteTAG(rec));
      EXPECT_EQ(facade.TAG().title, title);
      // The plain name, free after the rename, becomes a link to the song so ReadWith can open it.
      ASSERT_EQ(::symlink(native.constData(), core::EncodeFileName(plain).constData()), 0);
      const QJsonObject read = ReadWith(plain, c.kind);
      EXPECT_EQ(read["title"].toString(), title);
      EXPECT_EQ(read["album"].toString(), u"Kept");
      // The folder must hold only the song, so a temporary file left by the rewrite fails here.
      EXPECT_EQ(core::FolderEntryNames(core::DecodeFileName(folder)),
                QStringList{core::DecodeFileName(QByteArray("\xE9t\xE9.") + c.ext)});
      ::unlink(core::EncodeFileName(plain).constData());
      ::unlink(native.constData());
    }
  }
}

}  // namespace
