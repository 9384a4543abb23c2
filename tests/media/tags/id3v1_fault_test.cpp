// Streams that fail or end early at every point: a save never damages the
// audio and puts the old tags back when the stream lets it; a read ends in a
// clean result and never reads outside the data.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/byte_stream.h"
#include "media/tags/id3v1.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TID3v1;
using tag_tests::AudioStandIn;
using tag_tests::Lyrics3Block;
using tag_tests::Record;

// Memory bytes with faults on demand. A budget of -1 is unlimited.
class FaultyStream final : public core::MemoryStream {
 public:
  using MemoryStream::MemoryStream;

  qint64 readBudget = -1;   // bytes that can still be read; then every read fails
  qint64 writeBudget = -1;  // bytes that can still be written; the write that passes it writes part and fails
  bool transient = false;   // only that one write fails; later ones succeed
  int truncateFaults = 0;   // so many Truncate calls fail before they work again
  int faults = 0;

  qint64 Read(char* data, qint64 count) override {
    if (readBudget < 0) return MemoryStream::Read(data, count);
    if (readBudget == 0) return Fault(-1);
    const qint64 n = MemoryStream::Read(data, std::min(count, readBudget));
    readBudget -= n;
    return n;
  }
  bool Write(const char* data, qint64 count) override {
    if (writeBudget < 0 || count <= writeBudget) {
      if (writeBudget >= 0) writeBudget -= count;
      return MemoryStream::Write(data, count);
    }
    MemoryStream::Write(data, writeBudget);
    writeBudget = transient ? -1 : 0;
    return Fault(false);
  }
  bool Truncate(qint64 size) override {
    if (truncateFaults > 0) {
      --truncateFaults;
      return Fault(false);
    }
    return MemoryStream::Truncate(size);
  }
  QString ErrorText() const override { return faults ? QStringLiteral("injected fault") : QString(); }

 private:
  template <typename T>
  T Fault(T result) {
    ++faults;
    return result;
  }
};

struct Scene {
  QByteArray audio = AudioStandIn();
  QByteArray original;  // audio + old tags
  TID3v1 update;        // values whose save replaces them
};

// An old block and record, and new values that make a different block: longer
// or shorter than the old one, so both growing and cutting the file are tried.
Scene MakeScene(bool longerTail) {
  Scene scene;
  scene.original = scene.audio +
                   Lyrics3Block({{"IND", "10"}, {"AUT", "Old writer"}, {"LYR", "Old lyrics that were quite long"}}) +
                   Record({{3, "Old title"}, {126, "\x02"}});
  scene.update.SetTitle(QStringLiteral("New title"));
  scene.update.Lyrics = longerTail ? QStringLiteral("New lyrics, many more words than the old ones had") : QString();
  scene.update.Writer = longerTail ? QString() : QStringLiteral("W");
  return scene;
}

qint64 BytesASaveWrites(Scene scene) {
  core::MemoryStream stream(scene.original);
  EXPECT_TRUE(scene.update.SaveToStream(stream));
  return stream.Data().size() - scene.audio.size();
}

TEST(ID3v1Faults, AWriteThatFailsOnceLeavesTheFileAsItWas) {
  for (const bool longer : {true, false}) {
    const Scene scene = MakeScene(longer);
    const qint64 total = BytesASaveWrites(scene);
    for (qint64 budget = 0; budget < total; ++budget) {
      SCOPED_TRACE(testing::Message() << "longer " << longer << ", write fails after " << budget << " bytes");
      FaultyStream stream(scene.original);
      stream.writeBudget = budget;
      stream.transient = true;
      TID3v1 tag = scene.update;
      EXPECT_FALSE(tag.SaveToStream(stream));
      EXPECT_TRUE(tag.LastError().contains(QStringLiteral("injected fault"))) << qPrintable(tag.LastError());
      ASSERT_EQ(stream.Data(), scene.original);
    }
  }
}

TEST(ID3v1Faults, AFailingCutLeavesTheFileAsItWas) {
  const Scene scene = MakeScene(false);  // the new tail is shorter, so the save must cut
  FaultyStream stream(scene.original);
  stream.truncateFaults = 1;
  TID3v1 tag = scene.update;
  EXPECT_FALSE(tag.SaveToStream(stream));
  EXPECT_EQ(stream.Data(), scene.original);

  FaultyStream removing(scene.original);
  removing.truncateFaults = 1;
  EXPECT_FALSE(tag.RemoveFromStream(removing, false));
  EXPECT_FALSE(tag.LastError().isEmpty());
  EXPECT_EQ(removing.Data(), scene.original);
}

// When the stream refuses every later write nothing can be put back, but the
// audio in front of the tags is never written at all.
TEST(ID3v1Faults, AStreamThatStopsWritingNeverTouchesTheAudio) {
  for (const bool longer : {true, false}) {
    const Scene scene = MakeScene(longer);
    const qint64 total = BytesASaveWrites(scene);
    for (qint64 budget = 0; budget < total; ++budget) {
      SCOPED_TRACE(testing::Message() << "longer " << longer << ", writes stop after " << budget << " bytes");
      FaultyStream stream(scene.original);
      stream.writeBudget = budget;
      TID3v1 tag = scene.update;
      EXPECT_FALSE(tag.SaveToStream(stream));
      EXPECT_TRUE(tag.LastError().contains(QStringLiteral("could not be put back"))) << qPrintable(tag.LastError());
      ASSERT_EQ(stream.Data().left(scene.audio.size()), scene.audio);
    }
  }
}

TEST(ID3v1Faults, AReadThatFailsAnywhereGivesACleanFailure) {
  const Scene scene = MakeScene(true);
  TID3v1 full;
  {
    core::MemoryStream stream(scene.original);
    ASSERT_TRUE(full.ReadFromStream(stream));
  }
  for (qint64 budget = 0; budget <= scene.original.size(); ++budget) {
    SCOPED_TRACE(budget);
    FaultyStream stream(scene.original);
    stream.readBudget = budget;
    TID3v1 tag;
    if (tag.ReadFromStream(stream)) {
      EXPECT_EQ(tag.Title(), full.Title());
      EXPECT_EQ(tag.Lyrics, full.Lyrics);
      EXPECT_EQ(tag.TagSize(), full.TagSize());
    } else {
      EXPECT_FALSE(tag.LastError().isEmpty());
      EXPECT_FALSE(tag.Exists());  // nothing half-read is handed out
      EXPECT_EQ(tag.Title(), QString());
      EXPECT_EQ(tag.TagSize(), 0);
    }
    // A save over a stream that cannot be read writes nothing.
    stream.readBudget = budget;
    TID3v1 writer = scene.update;
    if (!writer.SaveToStream(stream)) {
      EXPECT_EQ(stream.Data(), scene.original);
    }
  }
}

// Every tail and every head of a tagged file: the Lyrics3 size then points
// before the data, or the record is gone. Reading must stay inside the bytes.
TEST(ID3v1Faults, TruncatedDataReadsWithoutReachingOutside) {
  const QByteArray tags = Lyrics3Block({{"IND", "10"}, {"ETT", "A title longer than thirty characters"},
                                        {"LYR", "Some lyrics"}}) +
                          Record({{3, "Short"}});
  const QByteArray file = AudioStandIn(1) + tags;
  for (qsizetype cut = 0; cut <= file.size(); ++cut) {
    SCOPED_TRACE(cut);
    for (const QByteArray& bytes : {file.mid(cut), file.left(cut)}) {
      TID3v1 tag;
      core::MemoryStream stream(bytes);
      ASSERT_TRUE(tag.ReadFromStream(stream));
      EXPECT_LE(tag.TagSize(), bytes.size());
      if (tag.ExistsLyrics2()) {
        EXPECT_EQ(tag.Lyrics, QStringLiteral("Some lyrics"));
      }
    }
  }
}

}  // namespace
