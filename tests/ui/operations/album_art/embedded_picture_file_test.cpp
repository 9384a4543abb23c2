// A song's embedded picture written out as a file: pictures tagged by
// mutagen, ffmpeg and a hand-built ID3v2.2 tag, named by their content and
// written only when they decode; file(1) must agree with the name.

#include "ui/operations/album_art/embedded_picture_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "core/folders.h"
#include "core/mp4_library.h"
#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace ui::album_art {
namespace {

using image_test::Ffmpeg;
using test_support::ReadFileBytes;

QByteArray Exif() {
  // APP1 "Exif" with a little-endian TIFF header and an empty first IFD.
  const QByteArray body = QByteArray("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0", 20);
  const int length = static_cast<int>(body.size()) + 2;
  return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// A JPEG made by ImageMagick whose first segment is Exif (FF D8 FF E1), as
// cameras and phones write them, instead of JFIF.
QByteArray ExifJpeg(const QString& folder) {
  const QString source = folder + "/exif-source.jpg";
  image_test::Convert({"-size", "96x64", "gradient:#204080-#e0c040", source});
  const QByteArray bare = image_test::WithoutJfif(ReadFileBytes(source));
  QFile::remove(source);
  return bare.left(2) + Exif() + bare.mid(2);
}

// ID3v2 sizes are 28 bits in four bytes of seven.
QByteArray SyncSafe(quint32 size) {
  QByteArray bytes(4, '\0');
  for (int i = 3; i >= 0; --i, size >>= 7) bytes[i] = static_cast<char>(size & 0x7F);
  return bytes;
}

// An ID3v2.2 tag with one PIC frame (Latin-1, format "JPG", front cover, no
// description) holding Picture.
QByteArray Id3v22WithPic(const QByteArray& picture) {
  const QByteArray data = QByteArray("\0JPG\x03\0", 6) + picture;
  const auto size = static_cast<quint32>(data.size());
  QByteArray frame = "PIC";
  frame += char(size >> 16 & 0xFF);
  frame += char(size >> 8 & 0xFF);
  frame += char(size & 0xFF);
  frame += data;
  return QByteArray("ID3\x02\0\0", 6) + SyncSafe(static_cast<quint32>(frame.size())) + frame;
}

void Mutagen(const QString& path, int version, const QString& mime, const QByteArray& data) {
  const auto result = test_support::RunPython(R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3()
t.add(APIC(encoding=0, mime=sys.argv[3], type=3, desc="front", data=bytes.fromhex(sys.argv[4])))
t.save(sys.argv[1], v2_version=int(sys.argv[2]))
)",
                                              {path, QString::number(version), mime, data.toHex()});
  ASSERT_TRUE(result.started && result.exitCode == 0) << result.err.toStdString();
}

class EmbeddedPictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
    ASSERT_TRUE(core::LoadMp4ReadLibrary());
    mp3_ = dir_.path() + "/plain.mp3";
    Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "libmp3lame", "-id3v2_version", "0", mp3_});
  }

  // A copy of the plain MP3 in a folder of its own.
  QString Song(const QString& name) {
    const QString folder = dir_.path() + u'/' + name;
    QDir().mkpath(folder);
    const QString path = folder + "/song.mp3";
    EXPECT_TRUE(QFile::copy(mp3_, path));
    return path;
  }

  // The folder the picture goes to: one per case, so that what is left
  // there can be listed.
  QString Stem(const QString& name) {
    const QString folder = dir_.path() + "/out-" + name;
    QDir().mkpath(folder);
    return folder + "/Orbelanto";
  }

  static QStringList Listed(const QString& stem) {
    return QDir(QFileInfo(stem).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir dir_;
  QString mp3_;
};

TEST_F(EmbeddedPictureFile, PicturesFromEveryKindOfTagNamedByTheirContent) {
  const QString pictures = dir_.path() + "/pictures";
  QDir().mkpath(pictures);
  const QByteArray exif = ExifJpeg(pictures);
  image_test::Convert({"-size", "40x30", "gradient:red-blue", pictures + "/cover.png"});
  image_test::Convert({"-size", "64x48", "gradient:orange-purple", pictures + "/cover.gif"});
  const QByteArray png = ReadFileBytes(pictures + "/cover.png");
  const QByteArray gif = ReadFileBytes(pictures + "/cover.gif");
  ASSERT_TRUE(exif.startsWith("\xFF\xD8\xFF\xE1"));
  ASSERT_EQ(image_test::MimeType(pictures + "/cover.png"), "image/png");
  ASSERT_GT(exif.size(), 256);
  ASSERT_GT(png.size(), 256);
  ASSERT_GT(gif.size(), 256);

  struct Case {
    const char* name;
    QString song;
    QByteArray picture;  // the bytes the file must hold
    const char* extension;
    const char* mime;
  };
  std::vector<Case> cases;

  const QString v23 = Song("v23");
  Mutagen(v23, 3, "image/jpeg", exif);
  cases.push_back({"APIC v2.3, Exif JPEG", v23, exif, ".jpg", "image/jpeg"});
  // The tag's MIME type is wrong: the content names the file.
  const QString v24 = Song("v24");
  Mutagen(v24, 4, "image/jpeg", png);
  cases.push_back({"APIC v2.4, PNG called JPEG", v24, png, ".png", "image/png"});
  const QString gifSong = Song("gif");
  Mutagen(gifSong, 3, "image/gif", gif);
  cases.push_back({"APIC v2.3, GIF", gifSong, gif, ".gif", "image/gif"});

  // A PIC frame of an ID3v2.2 tag: an Exif JPEG starts FF D8 FF E1, not E0.
  const QString v22 = dir_.path() + "/v22.mp3";
  test_support::WriteFileBytes(v22, Id3v22WithPic(exif) + ReadFileBytes(mp3_));
  cases.push_back({"PIC v2.2, Exif JPEG", v22, exif, ".jpg", "image/jpeg"});

  // An MP4 cover made by ffmpeg (a PNG), read through the MP4 plug-in.
  const QString m4a = dir_.path() + "/song.m4a";
  Ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-i", pictures + "/cover.png", "-map", "0", "-map", "1", "-c:a",
          "aac", "-c:v", "copy", "-disposition:v:0", "attached_pic", m4a});
  cases.push_back({"MP4 cover, PNG", m4a, png, ".png", "image/png"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString stem = Stem(QString::fromLatin1(c.name).replace(u' ', u'_').remove(u','));
    const QString written = WriteEmbeddedPictureFile(c.song, stem);
    ASSERT_EQ(written.toStdString(), (stem + QLatin1String(c.extension)).toStdString());
    EXPECT_EQ(ReadFileBytes(written), c.picture);
    EXPECT_FALSE(platform::image::DecodeImageFile(written).isNull());
    EXPECT_EQ(image_test::MimeType(written), QLatin1String(c.mime));
    EXPECT_EQ(Listed(stem), QStringList{QFileInfo(written).fileName()});  // no temporary left
  }

  // A second song replaces the picture whole.
  const QString stem = Stem("again");
  ASSERT_EQ(WriteEmbeddedPictureFile(v23, stem), stem + ".jpg");
  ASSERT_EQ(WriteEmbeddedPictureFile(v22, stem), stem + ".jpg");
  EXPECT_EQ(ReadFileBytes(stem + ".jpg"), exif);
  EXPECT_EQ(Listed(stem), QStringList{"Orbelanto.jpg"});
}

TEST_F(EmbeddedPictureFile, NoFileForWhatIsNoPicture) {
  // A picture frame of 200 bytes is a stub; an HTML page or a cut JPEG has a
  // picture's name and length but does not decode.
  const QByteArray stub = image_test::SolidPicture(dir_.path() + "/tiny.png", "red", 2, 2, "rgb24");
  ASSERT_LE(stub.size(), 200);
  const QByteArray small = stub + QByteArray(200 - stub.size(), '\0');
  const QByteArray page = "<html><body>" + QByteArray(1000, 'x') + "</body></html>";
  QByteArray cut = image_test::SolidPicture(dir_.path() + "/big.jpg", "0x3060a0", 300, 300, "yuvj420p");
  cut.truncate(cut.size() / 8);

  const QString stubSong = Song("stub");
  Mutagen(stubSong, 3, "image/png", small);
  const QString pageSong = Song("page");
  Mutagen(pageSong, 4, "image/jpeg", page);
  const QString cutSong = Song("cut");
  Mutagen(cutSong, 3, "image/jpeg", cut);
  const QString v22Page = dir_.path() + "/v22-page.mp3";
  test_support::WriteFileBytes(v22Page, Id3v22WithPic(page) + ReadFileBytes(mp3_));

  const std::pair<const char*, QString> songs[] = {
      {"200-byte APIC", stubSong}, {"HTML in APIC", pageSong}, {"cut JPEG", cutSong},
      {"HTML in PIC", v22Page},    {"no tag", mp3_},           {"missing song", dir_.path() + "/missing.mp3"},
      {"no song", QString()}};
  for (const auto& [name, song] : songs) {
    SCOPED_TRACE(name);
    const QString stem = Stem(QString::fromLatin1(name).replace(u' ', u'_'));
    EXPECT_EQ(WriteEmbeddedPictureFile(song, stem).toStdString(), "");
    EXPECT_EQ(Listed(stem), QStringList());
  }
}

TEST_F(EmbeddedPictureFile, AFolderThatCannotBeWrittenGivesNothing) {
  const QString song = Song("v23");
  Mutagen(song, 3, "image/jpeg", ExifJpeg(dir_.path()));
  EXPECT_EQ(WriteEmbeddedPictureFile(song, dir_.path() + "/missing-folder/Orbelanto"), QString());
  EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/missing-folder"));
}

}  // namespace
}  // namespace ui::album_art
