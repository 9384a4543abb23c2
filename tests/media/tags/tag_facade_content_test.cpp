// The tag writer is the one of the file's extension, so a file whose bytes
// are another container than its name says is not written (its writer would
// put an ID3v2 tag before a FLAC stream or an APE tag after an Ogg one); a
// stream that only looks odd to the eye is written as ever.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using facade_tests::CopyFixture;
using facade_tests::ReadWith;
using facade_tests::TagWith;
using media::tags::TVELQTag;
using test_support::RunTool;

std::string Sha256(const QString& path) {
  return RunTool("sha256sum", {path}).out.section(u' ', 0, 0).toStdString();
}

bool WriteTitle(const QString& path, const QString& title) {
  TVELQTag facade;
  facade.SetFilename(path);
  auto rec = facade.TAG();
  rec.title = title;
  return facade.WriteTAG(rec);
}

class TagFacadeContent : public ::testing::Test {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  // The fixture of Ext, under Name; a FLAC one with a Vorbis comment.
  QString Make(const QString& ext, const QString& name) {
    const QString made = dir_.filePath("made." + ext);
    CopyFixture(ext, made);
    if (ext == u"flac") TagWith(made, "vorbis", {{"title", "Old"}});
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(QFile::rename(made, path));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(TagFacadeContent, AFileOfAnotherFormatThanItsNameIsNotWritten) {
  const struct {
    const char* made;  // the fixture's format
    const char* name;
  } cases[] = {
      {"flac", "flac.mp3"}, {"ogg", "ogg.wv"},   {"ogg", "ogg.flac"}, {"flac", "flac.ogg"},
      {"m4a", "m4a.wma"},   {"wma", "wma.m4a"},  {"wv", "wv.mp3"},    {"wav", "wav.mp3"},
      {"m4a", "m4a.aac"},   {"ogg", "ogg.mpc"},  {"flac", "flac.ape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Make(c.made, c.name);
    const std::string sum = Sha256(path);
    EXPECT_FALSE(WriteTitle(path, "New"));
    EXPECT_EQ(Sha256(path), sum);
    // ffmpeg goes by the content, and so does ogginfo, which called the Ogg
    // stream an APE tag was put behind "Corrupted".
    const auto decoded = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    EXPECT_TRUE(decoded.exitCode == 0 && decoded.err.trimmed().isEmpty()) << decoded.err.toStdString();
    if (std::string(c.made) == "ogg") {
      const auto r = RunTool("ogginfo", {path});
      EXPECT_TRUE(r.exitCode == 0 && !r.out.contains("Corrupted")) << r.out.toStdString();
    }
  }
}

TEST_F(TagFacadeContent, StreamsThatOnlyLookOddAreStillWritten) {
  struct Case {
    const char* made;
    const char* kind;  // the tag mutagen reads the new title from
    const char* before;  // "id3": an ID3v2 tag in front; "junk": bytes before the first frame
  };
  const Case cases[] = {{"mp3", "id3v2", ""},  {"mp3", "id3v2", "id3"}, {"mp3", "id3v2", "junk"},
                        {"aac", "id3v2", ""},  {"flac", "vorbis", "id3"}, {"ogg", "vorbis", ""},
                        {"m4a", "mp4", ""},    {"wma", "asf", ""},       {"wv", "ape", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.made) + " " + c.before);
    const QString path = Make(c.made, QStringLiteral("song.") + c.made);
    if (std::string(c.before) == "id3") TagWith(path, "id3v23", {{"album", "In front"}});
    if (std::string(c.before) == "junk") {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = QByteArray(700, '\0') + "no frame here" + file.readAll();
      file.close();
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(bytes), bytes.size());
    }
    EXPECT_TRUE(WriteTitle(path, "New"));
    EXPECT_EQ(ReadWith(path, c.kind)["title"].toString().toStdString(), "New");
    QFile::remove(path);
  }
}

}  // namespace
