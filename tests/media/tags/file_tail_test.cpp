// The end of a file as one unit: APEv2, Lyrics3 v2 and ID3v1 in whatever order
// taggers left them, rewritten in one operation that never touches the audio.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/byte_stream.h"
#include "media/tags/ape/ape_tag.h"
#include "media/tags/file_tail.h"
#include "media/tags/id3v1.h"
#include "tests/media/tags/stream_fixtures.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::FileTail;
using media::tags::TAPETag;
using media::tags::TID3v1;
using stream_tests::ApeItem;
using stream_tests::ApeTagBytes;
using tag_tests::AudioStandIn;
using tag_tests::CountOf;
using tag_tests::Lyrics3Block;
using tag_tests::Record;

const QByteArray kApe = ApeTagBytes({ApeItem("Title", "Ape title")});
const QByteArray kLyrics = Lyrics3Block({{"IND", "10"}, {"LYR", "Some words"}});
const QByteArray kRecord = Record({{3, "Record title"}});

FileTail ReadTail(const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  FileTail tail;
  EXPECT_TRUE(tail.Read(stream));
  return tail;
}

TEST(FileTail, FindsTheBlocksInAnyOrderAndASaveWritesThemInOne) {
  const QByteArray audio = AudioStandIn();
  const struct {
    const char* order;
    QList<QByteArray> blocks;
  } cases[] = {
      {"APE, Lyrics3, ID3v1", {kApe, kLyrics, kRecord}},
      {"Lyrics3, APE, ID3v1", {kLyrics, kApe, kRecord}},
      {"APE, ID3v1, Lyrics3", {kApe, kRecord, kLyrics}},
      {"ID3v1, APE", {kRecord, kApe}},
      {"ID3v1, Lyrics3, APE", {kRecord, kLyrics, kApe}},
      {"Lyrics3, ID3v1, APE", {kLyrics, kRecord, kApe}},
      {"APE alone", {kApe}},
      {"APE, ID3v1", {kApe, kRecord}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    QByteArray file = audio;
    for (const QByteArray& block : c.blocks) file += block;
    const bool hasLyrics = c.blocks.contains(kLyrics), hasRecord = c.blocks.contains(kRecord);

    const FileTail tail = ReadTail(file);
    EXPECT_EQ(tail.AudioEnd(), audio.size());
    EXPECT_EQ(tail.Ape, kApe);
    EXPECT_EQ(tail.Lyrics3, hasLyrics ? kLyrics : QByteArray());
    EXPECT_EQ(tail.Id3v1, hasRecord ? kRecord : QByteArray());

    // Both tag classes see their own block wherever it stands.
    core::MemoryStream stream(file);
    TAPETag ape;
    ASSERT_TRUE(ape.ReadFromStream(stream));
    EXPECT_EQ(ape.Title(), QStringLiteral("Ape title"));
    TID3v1 id3v1;
    ASSERT_TRUE(id3v1.ReadFromStream(stream));
    EXPECT_EQ(id3v1.Title(), hasRecord ? QStringLiteral("Record title") : QString());
    EXPECT_EQ(id3v1.Lyrics, hasLyrics ? QStringLiteral("Some words") : QString());

    // A save puts the blocks in the one order every reader finds: APE, Lyrics3, ID3v1.
    ape.SetTitle(QStringLiteral("New title"));
    ASSERT_TRUE(ape.SaveToStream(stream)) << qPrintable(ape.LastError());
    const FileTail after = ReadTail(stream.Data());
    EXPECT_EQ(stream.Data(), audio + after.Ape + (hasLyrics ? kLyrics : QByteArray()) + (hasRecord ? kRecord : QByteArray()));
    EXPECT_FALSE(after.HasStaleBlocks());
  }
}

// Writers that looked for an APE tag only right before the record, or for a
// Lyrics3 block only right before it, left piles like this one behind.
TEST(FileTail, StaleBlocksPiledUpInFrontOfTheTailGoOnTheNextSave) {
  const QByteArray audio = AudioStandIn();
  const QByteArray oldApe = ApeTagBytes({ApeItem("Title", "Old")});
  const QByteArray oldLyrics = Lyrics3Block({{"IND", "10"}, {"LYR", "Old words"}});
  const QByteArray file = audio + oldApe + oldLyrics + kApe + kLyrics + oldApe + kRecord;

  FileTail tail = ReadTail(file);
  EXPECT_TRUE(tail.HasStaleBlocks());
  EXPECT_EQ(tail.AudioEnd(), audio.size());
  EXPECT_EQ(tail.Ape, oldApe);  // the one nearest the end is in force
  EXPECT_EQ(tail.Lyrics3, kLyrics);

  core::MemoryStream stream(file);
  QByteArray afterFirstRound;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TAPETag ape;
    ASSERT_TRUE(ape.ReadFromStream(stream));
    ape.SetArtist(QStringLiteral("Artist"));
    ASSERT_TRUE(ape.SaveToStream(stream));
    TID3v1 id3v1;
    ASSERT_TRUE(id3v1.ReadFromStream(stream));
    id3v1.SetArtist(QStringLiteral("Artist"));
    ASSERT_TRUE(id3v1.SaveToStream(stream));

    const QByteArray& bytes = stream.Data();
    EXPECT_EQ(bytes.left(audio.size()), audio);
    EXPECT_EQ(CountOf(bytes, "APETAGEX"), 2);  // one header and one footer
    EXPECT_EQ(CountOf(bytes, "LYRICSBEGIN"), 1);
    EXPECT_EQ(bytes.mid(bytes.size() - 128, 3), QByteArray("TAG"));
    EXPECT_FALSE(ReadTail(bytes).HasStaleBlocks());
    if (round == 0) afterFirstRound = bytes;
    EXPECT_EQ(bytes, afterFirstRound);  // later saves of the same values change nothing
  }
}

TEST(FileTail, ABlockOnlyPartlyInsideTheFileIsAudio) {
  // Every head cut off a tagged file: what is left of a block is no block,
  // and reading stays inside the bytes.
  const QByteArray file = AudioStandIn(1) + kApe + kLyrics + kRecord;
  for (qsizetype cut = 1; cut < file.size(); ++cut) {
    SCOPED_TRACE(cut);
    const QByteArray bytes = file.mid(cut);
    const FileTail tail = ReadTail(bytes);
    EXPECT_LE(tail.Ape.size() + tail.Lyrics3.size() + tail.Id3v1.size(), bytes.size());
    EXPECT_EQ(tail.AudioEnd() + tail.Ape.size() + tail.Lyrics3.size() + tail.Id3v1.size(), bytes.size());
  }
}

// Memory bytes whose writes stop after a budget, once or for good, and whose cut may fail.
class FaultyStream final : public core::MemoryStream {
 public:
  using MemoryStream::MemoryStream;
  qint64 writeBudget = -1;
  bool transient = true;
  bool failTruncate = false;

  bool Write(const char* data, qint64 count) override {
    if (writeBudget < 0 || count <= writeBudget) {
      if (writeBudget >= 0) writeBudget -= count;
      return MemoryStream::Write(data, count);
    }
    MemoryStream::Write(data, writeBudget);
    writeBudget = transient ? -1 : 0;
    return false;
  }
  bool Truncate(qint64 size) override {
    if (failTruncate) {
      failTruncate = false;
      return false;
    }
    return MemoryStream::Truncate(size);
  }
  QString ErrorText() const override { return QStringLiteral("injected fault"); }
};

TEST(FileTail, AFailedSaveLeavesTheFileAsItWasAndSaysSo) {
  const QByteArray audio = AudioStandIn();
  const QByteArray original = audio + ApeTagBytes({ApeItem("Title", "A long old title that makes the tag big")}) + kRecord;
  TAPETag update;
  {
    core::MemoryStream stream(original);
    ASSERT_TRUE(update.ReadFromStream(stream));
  }
  for (const char* title : {"Short", "A title much longer than the old one was, so the file grows"}) {
    SCOPED_TRACE(title);
    update.SetTitle(QString::fromLatin1(title));
    core::MemoryStream saved(original);
    ASSERT_TRUE(TAPETag(update).SaveToStream(saved));
    const qint64 tailBytes = saved.Data().size() - audio.size();
    for (qint64 budget = 0; budget < tailBytes; ++budget) {
      SCOPED_TRACE(budget);
      FaultyStream stream(original);
      stream.writeBudget = budget;
      TAPETag tag = update;
      EXPECT_FALSE(tag.SaveToStream(stream));
      EXPECT_TRUE(tag.LastError().contains(QStringLiteral("injected fault"))) << qPrintable(tag.LastError());
      ASSERT_EQ(stream.Data(), original);

      // A stream that refuses every later write cannot be put back, but the audio is never written.
      FaultyStream stuck(original);
      stuck.writeBudget = budget;
      stuck.transient = false;
      EXPECT_FALSE(tag.SaveToStream(stuck));
      EXPECT_TRUE(tag.LastError().contains(QStringLiteral("could not be put back")));
      ASSERT_EQ(stuck.Data().left(audio.size()), audio);
    }
  }
  FaultyStream cutting(original);
  cutting.failTruncate = true;
  TAPETag remover;
  EXPECT_FALSE(remover.RemoveFromStream(cutting));
  EXPECT_EQ(cutting.Data(), original);
}

// A footer that does not add up is audio as far as we know: nothing of it is
// read, and a save keeps its bytes where they are.
TEST(FileTail, DamagedApeFootersNeverCutAudio) {
  const QByteArray audio = AudioStandIn();
  const QByteArray good = ApeTagBytes({ApeItem("Title", "T"), ApeItem("Artist", "A")});
  const auto patched = [&](int offsetFromEnd, quint32 value) {
    QByteArray bytes = good;
    const qsizetype at = bytes.size() - offsetFromEnd;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  const struct {
    const char* name;
    QByteArray block;
  } cases[] = {
      {"size beyond the file start", patched(20, 0x7FFFFFF0u)},
      {"size smaller than the footer", patched(20, 16)},
      {"size pointing into the audio, where no header is", patched(20, static_cast<quint32>(good.size() + 100))},
      {"item count too large for the size", patched(16, 100000)},
      {"unknown version", patched(24, 3000)},
      {"header flagged but missing", good.mid(32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = audio + c.block + kRecord;
    const FileTail tail = ReadTail(file);
    EXPECT_TRUE(tail.Ape.isEmpty());
    EXPECT_EQ(tail.AudioEnd(), file.size() - 128);

    core::MemoryStream stream(file);
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromStream(stream));
    EXPECT_FALSE(tag.Exists());
    tag.SetTitle(QStringLiteral("New"));
    ASSERT_TRUE(tag.SaveToStream(stream));
    EXPECT_EQ(stream.Data().left(audio.size() + c.block.size()), audio + c.block);
    EXPECT_TRUE(stream.Data().endsWith(kRecord));
  }
}

}  // namespace
