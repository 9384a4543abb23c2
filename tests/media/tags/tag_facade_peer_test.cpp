// The record read through the facade agrees with what mutagen reads, field
// by field, for every format with a peer tool to make and tag it.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"

namespace {

using media::tags::TVELQTag;

struct Format {
  const char* ext;
  const char* kind;  // the tool kind that tags it
  const char* readKind;
  const char* tagText;
};

int Number(const QString& text) { return text.toInt(); }

TEST(TagFacadePeers, RecordAgreesWithMutagenForEveryFormat) {
  facade_tests::UseTestPlugins();
  const Format formats[] = {
      {"mp3", "id3v23", "id3v2", "v2.3"}, {"mp3", "id3v24", "id3v2", "v2.4"}, {"aac", "id3v23", "id3v2", "v2.3"},
      {"mp3", "ape", "ape", "v2.A"},      {"flac", "vorbis", "vorbis", "vFla"}, {"ogg", "vorbis", "vorbis", "vOgg"},
      {"wv", "ape", "ape", "vApe"},       {"m4a", "mp4", "mp4", "vMp4"},       {"wma", "asf", "asf", "vWma"},
  };
  QTemporaryDir dir;
  for (const Format& f : formats) {
    SCOPED_TRACE(std::string(f.ext) + " " + f.kind);
    const QString path = dir.filePath(QStringLiteral("song.") + f.ext);
    facade_tests::CopyFixture(f.ext, path);
    facade_tests::TagWith(path, f.kind, facade_tests::SongValues());
    const QJsonObject peer = facade_tests::ReadWith(path, f.readKind);
    const QJsonObject info = facade_tests::ReadWith(path, "info");
    ASSERT_FALSE(peer.isEmpty());

    TVELQTag facade;
    facade.SetTagVersions(QStringLiteral("0011-0011-0011-0111"));
    facade.SetFilename(path);
    const auto rec = facade.TAG();
    EXPECT_EQ(rec.tag, QString::fromLatin1(f.tagText));
    const struct {
      const char* key;
      QString value;
    } texts[] = {{"title", rec.title},     {"artist", rec.artist},   {"album", rec.album},
                 {"albumartist", rec.albumartist}, {"genre", rec.genre}, {"year", rec.year},
                 {"comment", rec.comment}, {"composer", rec.composer}};
    for (const auto& t : texts) {
      // The facade takes no composer, conductor or performer from MP4 files.
      if (f.ext == std::string("m4a") && t.key == std::string("composer")) continue;
      EXPECT_EQ(t.value, peer[t.key].toString()) << t.key;
    }
    EXPECT_EQ(Number(rec.track), Number(peer["track"].toString()));
    EXPECT_EQ(Number(rec.tracks), Number(peer["tracks"].toString()));
    EXPECT_EQ(Number(rec.disc), Number(peer["disc"].toString()));
    EXPECT_EQ(Number(rec.discs), Number(peer["discs"].toString()));

    // Our MPEG reader counts lame's padding frames, mutagen leaves them out.
    EXPECT_NEAR(rec.duration, info["_length"].toInt(), 100);
    EXPECT_EQ(rec.samplerate, info["_rate"].toInt());
    EXPECT_EQ(rec.channelmode == 3 ? 2 : rec.channelmode, info["_channels"].toInt());
    // mutagen gives no WavPack bit rate: the file's bits over its length.
    const int peerRate = info["_bitrate"].toInt() > 0
                             ? info["_bitrate"].toInt()
                             : static_cast<int>(QFileInfo(path).size() * 8 / std::max(1, info["_length"].toInt()));
    EXPECT_NEAR(rec.bitrate, peerRate, std::max(3, peerRate / 10));
    EXPECT_EQ(rec.filesize, QFileInfo(path).size());
    EXPECT_EQ(rec.albumindex.size(), 8);
  }
}

}  // namespace
