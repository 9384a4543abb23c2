// The CD layer over images made here, checked against cd-info, cd-paranoia
// and python3-libdiscid.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "media/cddb/disc_id.h"
#include "platform/audio/cd_disc.h"
#include "platform/audio/cd_drives.h"
#include "platform/audio/cd_track_stream.h"
#include "tests/support/cd_images.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using namespace platform::audio;
using test_support::CdImage;
using test_support::CdImageTrack;

// Every byte of a stream, read in blocks of an odd size as the rip reads them.
QByteArray ReadAll(DecodeStream& stream, int block = 80004) {
  QByteArray all;
  QByteArray buffer(block, '\0');
  for (;;) {
    const std::int64_t n = ChannelGetData(stream, buffer.data(), block);
    // A negative count ends the loop at once; after the last byte ChannelGetData gives -1, so
    // whatever was gathered so far is returned.
    if (n < 0) break;
    all.append(buffer.constData(), qsizetype(n));
    // A zero count goes round again unless the stream says it has ended, so a read that has
    // nothing for now does not cut the track short.
    if (n == 0 && stream.ended()) break;
  }
  return all;
}

class CdDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    tone1_ = test_support::SoxTone(2.3, 440);
    tone2_ = test_support::SoxTone(1.7, 660);
    ASSERT_FALSE(tone1_.isEmpty()) << "sox made no tone";
    // 2352 bytes is one CD audio sector; a tone that is not a whole number of sectors makes the
    // padding up to the next sector show in every comparison with image.padded.
    ASSERT_NE(tone1_.size() % 2352, 0) << "the fixture must not be whole sectors";
  }
  QTemporaryDir dir_;
  QByteArray tone1_, tone2_;
};

// The track lines of cd-info: number, LSN and type.
QStringList CdInfoTracks(const QString& cue) {
  const test_support::ToolResult info =
      test_support::RunTool("cd-info", {"--no-cddb", "--no-device-info", "--no-analyze", "-q", "--cue-file", cue});
  QStringList tracks;
  // The LSN goes through toInt, so any leading zeros drop: "000172" becomes "172", matching the
  // plain numbers the expected lists are built from.
  const QRegularExpression line(QStringLiteral("^\\s*(\\d+): \\S+\\s+(\\d+) (audio|data|leadout)"));
  for (const QString& text : info.out.split(u'\n')) {
    const QRegularExpressionMatch m = line.match(text);
    if (m.hasMatch()) tracks << QStringLiteral("%1 %2 %3").arg(m.captured(1)).arg(m.captured(2).toInt()).arg(m.captured(3));
  }
  return tracks;
}

TEST_F(CdDiscTest, AudioImageGivesTracksTocAndEverySampleAsCdParanoiaReadsIt) {
  const CdImage image = test_support::WriteCdImage(dir_.path(), "disc", {{true, tone1_}, {true, tone2_}});
  // The error starts as NoDrive, so the check below proves Open itself set it to None on success.
  CdOpenError error = CdOpenError::NoDrive;
  std::unique_ptr<CdDisc> disc = CdDisc::Open(image.cue, &error);
  ASSERT_TRUE(disc);
  EXPECT_EQ(error, CdOpenError::None);
  ASSERT_EQ(disc->tracks().size(), 2);
  for (int i = 0; i < 2; ++i) {
    const CdTrack& track = disc->tracks().at(i);
    EXPECT_EQ(track.number, i + 1);
    EXPECT_TRUE(track.audio);
    EXPECT_EQ(track.firstSector, image.starts.at(i));
    EXPECT_EQ(track.sectors, image.sectors.at(i));
    EXPECT_EQ(track.bytes(), image.padded.at(i).size());
  }

  // cd-info sees the same table.
  const int leadOut = image.starts.at(1) + image.sectors.at(1);
  // The expected table puts track 1 at LSN 0, track 2 at its own start and the lead-out as entry
  // 170.
  EXPECT_EQ(CdInfoTracks(image.cue),
            QStringList({"1 0 audio", QStringLiteral("2 %1 audio").arg(image.starts.at(1)),
                         QStringLiteral("170 %1 leadout").arg(leadOut)}));

  // The disc id is the one libdiscid gives for the same table.
  const CdToc toc = disc->toc();
  // TOC offsets are the LSNs plus 150, so track 1 sits at 150 and, if track 2 starts at LSN 172,
  // its offset is 322.
  EXPECT_EQ(toc.offsets, (std::vector<std::int64_t>{150, 150 + image.starts.at(1)}));
  EXPECT_EQ(toc.leadOut, 150 + leadOut);
  // The Python snippet hands libdiscid first track 1, last track 2, the lead-out and both offsets,
  // and prints the freedb id it computes for comparison with CddbDiscId.
  const test_support::ToolResult discid = test_support::RunPython(
      "import sys, libdiscid\n"
      "print(libdiscid.put(1, 2, int(sys.argv[1]), [int(sys.argv[2]), int(sys.argv[3])]).freedb_id)",
      {QString::number(toc.leadOut), QString::number(toc.offsets[0]), QString::number(toc.offsets[1])});
  ASSERT_EQ(discid.exitCode, 0) << discid.err.toStdString();
  EXPECT_EQ(cddb::CddbDiscId({toc.offsets, toc.leadOut}), discid.out.trimmed());

  // Each track: the source padded to sectors, byte for byte, as cd-paranoia reads it.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<CdTrackStream> stream = disc->openTrack(i);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->info().freq, 44100);
    EXPECT_EQ(stream->info().chans, 2);
    // Integer samples: the float flag must be clear.
    EXPECT_EQ(stream->info().flags & kSampleFloat, 0u);
    EXPECT_EQ(stream->length(), image.padded.at(i).size());
    const QByteArray pcm = ReadAll(*stream);
    EXPECT_FALSE(stream->failed());
    EXPECT_EQ(test_support::Md5Hex(pcm), test_support::Md5Hex(image.padded.at(i))) << "track " << i + 1;
    // The source tone leads each padded track, so the padding only ever follows the source bytes.
    EXPECT_TRUE(pcm.startsWith(i == 0 ? tone1_ : tone2_));

    const QString raw = dir_.filePath(QStringLiteral("paranoia%1.raw").arg(i + 1));
    // cd-paranoia reads track i+1 of the same cue sheet into a raw file, which must equal what the
    // stream gave byte for byte.
    const test_support::ToolResult paranoia =
        test_support::RunTool("cd-paranoia", {"-d", image.cue, "-r", QString::number(i + 1), raw});
    ASSERT_EQ(paranoia.exitCode, 0) << paranoia.err.toStdString();
    EXPECT_EQ(test_support::ReadFileBytes(raw), pcm) << "track " << i + 1;
  }
}

TEST_F(CdDiscTest, MixedImageListsItsDataTrackAndReadsOnlyAudio) {
  const CdImage image =
      test_support::WriteCdImage(dir_.path(), "mixed", {{false, {}, 300}, {true, tone1_}, {true, tone2_}});
  std::unique_ptr<CdDisc> disc = CdDisc::Open(image.cue);
  ASSERT_TRUE(disc);
  ASSERT_EQ(disc->tracks().size(), 3);
  EXPECT_FALSE(disc->tracks().at(0).audio);
  // A data track reports -1 bytes rather than a size.
  EXPECT_EQ(disc->tracks().at(0).bytes(), -1);
  EXPECT_TRUE(disc->tracks().at(1).audio);
  EXPECT_EQ(CdInfoTracks(image.cue).value(0), QStringLiteral("1 0 data"));

  QString message;
  // Opening the data track fails, and the message names it by its one-based number.
  EXPECT_FALSE(disc->openTrack(0, &message));
  EXPECT_TRUE(message.contains("track 1")) << message.toStdString();
  std::unique_ptr<CdTrackStream> stream = disc->openTrack(2);
  ASSERT_TRUE(stream);
  // A 4096-byte block, unlike the default, checks the stream at another read size.
  EXPECT_EQ(ReadAll(*stream, 4096), image.padded.at(2));
}

TEST_F(CdDiscTest, UnreadableSectorsFailThatTrackByName) {
  const CdImage image = test_support::WriteCdImage(dir_.path(), "cut", {{true, tone1_}, {true, tone2_}});
  std::unique_ptr<CdDisc> disc = CdDisc::Open(image.cue);
  ASSERT_TRUE(disc);
  // The bin now ends in the middle of track 2, as a disc whose end cannot be read.
  QFile bin(image.bin);
  // The bin is cut to 40 sectors past track 2's start after the disc was opened, so track 1 stays
  // whole, track 2 is short, and only reads meet the loss.
  ASSERT_TRUE(bin.resize(qint64(image.starts.at(1) + 40) * 2352));
  std::unique_ptr<CdTrackStream> first = disc->openTrack(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(ReadAll(*first), image.padded.at(0));
  EXPECT_FALSE(first->failed());

  std::unique_ptr<CdTrackStream> second = disc->openTrack(1);
  ASSERT_TRUE(second);
  const QByteArray read = ReadAll(*second);
  // The stream is both failed and ended, so a reader's loop stops; it keeps the bytes it read
  // before the cut.
  EXPECT_TRUE(second->failed());
  EXPECT_TRUE(second->ended());
  EXPECT_LT(read.size(), image.padded.at(1).size());
  // The error text starts with the one-based track name.
  EXPECT_TRUE(second->errorText().startsWith("track 2:")) << second->errorText().toStdString();
}

TEST_F(CdDiscTest, MissingImagesAndDrivesSayWhy) {
  CdOpenError error = CdOpenError::None;
  QString message;
  // A cue path that does not exist counts as no drive and still gives a message.
  EXPECT_FALSE(CdDisc::Open(dir_.filePath("none.cue"), &error, &message));
  EXPECT_EQ(error, CdOpenError::NoDrive);
  EXPECT_FALSE(message.isEmpty());

  // A cue sheet whose bin is not there.
  test_support::WriteFileBytes(dir_.filePath("lost.cue"), "FILE \"lost.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  // A cue sheet whose bin is absent fails with some error other than None; which kind is left
  // open.
  EXPECT_FALSE(CdDisc::Open(dir_.filePath("lost.cue"), &error));
  EXPECT_NE(error, CdOpenError::None);

  // A path that is neither a cue sheet nor a device is reported as NoDrive too.
  EXPECT_FALSE(CdDisc::Open(dir_.filePath("no-such-device"), &error));
  EXPECT_EQ(error, CdOpenError::NoDrive);
}

TEST(CdDrivesTest, ImagesFromTheVariableComeFirst) {
  // The variable holds colon-separated image paths; a blank inside a path stays part of it.
  qputenv(kCdImagesVariable, "/tmp/a.cue:/tmp/b b.cue");
  const QList<CdDriveInfo> drives = DefaultCdDrives();
  // Unset at once so no other test sees these images.
  qunsetenv(kCdImagesVariable);
  // At least two, since real drives may follow the images.
  ASSERT_GE(drives.size(), 2);
  EXPECT_EQ(drives.at(0).path, "/tmp/a.cue");
  EXPECT_TRUE(drives.at(0).image);
  EXPECT_EQ(drives.at(1).path, "/tmp/b b.cue");
  // An image's product name is its file name.
  EXPECT_EQ(drives.at(1).product, "b b.cue");
}

}  // namespace
