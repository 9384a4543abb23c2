// The frame engine on real files: where the tag goes, what padding it gets, and
// that a save never damages the audio or leaves the file half written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "tests/media/tags/id3v2/id3v2_test_bytes.h"
#include "tests/media/tags/tag_test_files.h"

using namespace media::tags;
using namespace id3v2_tests;

namespace {

// Appended after every tag below, so each test can check that the bytes following the tag come
// back unchanged after a save.
const QByteArray kAudio = tag_tests::AudioStandIn(12);

// A frame taking Total bytes with its header.
QByteArray FrameOfSize(int major, qint64 total, char fill = 'x') {
  // Frame adds a 10-byte frame header, so the payload is total minus 10. For example, 100 gives 90
  // fill bytes. Total must be at least 10.
  return Frame(major, "ZZZZ", QByteArray(total - 10, fill));
}

// Bytes 6 to 9 of the tag header hold its size as a syncsafe number. The size excludes the 10-byte
// header, which is why the checks below add 10 to it.
quint32 TagSizeField(const QByteArray& file) { return SyncsafeDecode(file.constData() + 6, 4); }

// The inode tells an in-place save (same inode) from one that replaced the file. The result of
// stat is not checked, so a failed call gives the zeroed struct.
ino_t Inode(const QString& path) {
  struct stat st {};
  stat(QFile::encodeName(path).constData(), &st);
  return st.st_ino;
}

unsigned Mode(const QString& path) {
  struct stat st {};
  stat(QFile::encodeName(path).constData(), &st);
  // Keeps the permission bits, including setuid, setgid and sticky, and drops the file type.
  return st.st_mode & 07777;
}

// Each test gets a fresh temporary directory, removed with the fixture.
class Id3v2Engine : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("song.mp3")) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(tag_tests::WriteFile(path, bytes));
    return path;
  }
  QTemporaryDir dir_;
};

// Replaces all frames of the file by one unknown frame of Total bytes and saves.
void SaveWithOneFrame(TID3v2Class& engine, qint64 total) {
  for (int i = 0; i < engine.TagCount(); ++i) engine.DeleteTag(i);
  // The payload of total minus 10 bytes of 'y' makes the rendered frame equal FrameOfSize(3,
  // total, 'y'), which is what the layout check compares against.
  engine.AddTag(std::make_unique<TUnknownTag>("ZZZZ", QByteArray(total - 10, 'y')));
  engine.Save();
}

TEST_F(Id3v2Engine, TagSizesFollowTheFramesAndThePadding) {
  struct Case {
    const char* name;
    qint64 oldSize;  // 0: no tag
    qint64 newFrames;
    bool force;
    qint64 expectedSize;
    bool inPlace;
  };
  // The expected size is the next multiple of 4096 strictly above the frame bytes: 100 gives 4096,
  // 4097 gives 8192, and exactly 8192 gives 12288. The save stays in place only where the old tag
  // already had that size, even when forced, as with 8192 for 5000 bytes of frames.
  const Case cases[] = {
      {"no tag, one 100-byte frame", 0, 100, false, 4096, false},
      {"4096, frames 10 bytes smaller", 4096, 4086, false, 4096, true},
      {"4096, frames grow to 4097", 4096, 4097, false, 8192, false},
      {"10000, frames shrink to 1000", 10000, 1000, false, 4096, false},
      {"8192 forced: already padded, stays", 8192, 5000, true, 8192, true},
      {"5000 forced: rewritten", 5000, 4000, true, 4096, false},
      {"frames of exactly 8192 bytes", 0, 8192, false, 12288, false},
  };
  for (const Case& c : cases) {
    // One 100-byte frame plus oldSize minus 100 bytes of padding gives a tag of oldSize bytes. For
    // example, 4096 gives 3996 bytes of padding.
    const QByteArray original =
        (c.oldSize ? Tag(3, FrameOfSize(3, 100), static_cast<int>(c.oldSize - 100)) : QByteArray()) + kAudio;
    const QString path = Write(original);
    const ino_t before = Inode(path);
    TID3v2Class engine(path);
    // Version 3 frame headers carry plain sizes, matching the frames that FrameOfSize(3, ...)
    // builds for the comparison.
    engine.SetVersionNumber(3);
    engine.SetForceRewrite(c.force);
    SaveWithOneFrame(engine, c.newFrames);

    const QByteArray saved = tag_tests::ReadFile(path);
    EXPECT_EQ(TagSizeField(saved), c.expectedSize) << c.name;
    // Layout after the save: the 10-byte header, the frames, zero padding up to the tag size, then
    // the unchanged audio.
    EXPECT_EQ(saved.size(), 10 + c.expectedSize + kAudio.size()) << c.name;
    EXPECT_EQ(saved.mid(10 + c.expectedSize), kAudio) << c.name;
    EXPECT_EQ(saved.mid(10, c.newFrames), FrameOfSize(3, c.newFrames, 'y')) << c.name;
    EXPECT_EQ(saved.mid(10 + c.newFrames, c.expectedSize - c.newFrames), QByteArray(c.expectedSize - c.newFrames, '\0'))
        << c.name;
    EXPECT_EQ(Inode(path) == before, c.inPlace) << c.name;
    EXPECT_EQ(engine.ID3v2_Size(), c.expectedSize) << c.name;
  }
}

TEST_F(Id3v2Engine, RemovingLeavesTheAudioOnly) {
  const QString path = Write(Tag(4, Frame(4, "TIT2", Latin1Text("T")), 500) + kAudio);
  TID3v2Class engine(path);
  engine.SetRemoveID3v2(true);
  engine.Save();
  EXPECT_EQ(tag_tests::ReadFile(path), kAudio);
  EXPECT_FALSE(engine.ID3v2_Loaded());
  EXPECT_EQ(engine.TagCount(), 0);

  // A file without a tag and without frames is not touched at all.
  const ino_t before = Inode(path);
  // A temporary engine; with no tag and no frames to write, Save must leave the file and its inode
  // alone.
  TID3v2Class(path).Save();
  EXPECT_EQ(Inode(path), before);
  EXPECT_EQ(tag_tests::ReadFile(path), kAudio);
}

TEST_F(Id3v2Engine, FooterIsCountedAndNeverLeftInTheAudio) {
  const QByteArray body = Frame(4, "TIT2", Latin1Text("Title"));
  // Flag 0x10 marks a footer in version 2.4. The footer repeats the header with "3DI" in place of
  // "ID3".
  QByteArray footer = Tag(4, body, 0, 0x10).left(10);
  footer.replace(0, 3, "3DI");
  // The old tag body is 16 bytes, so 15 bytes of frames still fit and 9000 do not.
  for (qint64 frames : {qint64{15}, qint64{9000}}) {  // fits in place / needs a rewrite
    const QString path = Write(Tag(4, body, 0, 0x10) + footer + kAudio);
    TID3v2Class engine(path);
    ASSERT_EQ(engine.TagCount(), 1);
    SaveWithOneFrame(engine, frames);
    const QByteArray saved = tag_tests::ReadFile(path);
    EXPECT_EQ(saved[5], '\0') << "no footer flag";
    EXPECT_EQ(saved.mid(10 + TagSizeField(saved)), kAudio) << frames;
    // The old footer must be counted as part of the tag, or it would stay in front of the audio.
    EXPECT_EQ(tag_tests::CountOf(saved, "3DI"), 0) << frames;
  }
}

TEST_F(Id3v2Engine, UnsynchronisedAndExtendedHeadersAreReadAndNotCarriedOver) {
  const QByteArray title = Frame(3, "TIT2", QByteArray("\0\xFF\xFF", 3));
  const QByteArray extended3 = BigEndian(6) + QByteArray(6, '\0');
  // 0x80 marks unsynchronisation and 0x40 an extended header. The version 2.3 extended size of 6
  // excludes its own 4-byte size field. Unsynchronising the frame's 0xFF bytes puts extra zero
  // bytes into the file, and reading must remove them again.
  const QString path = Write(Tag(3, Unsynchronise(extended3 + title), 40, 0x80 | 0x40) + kAudio);
  TID3v2Class engine(path);
  ASSERT_EQ(engine.TagCount(), 1);
  EXPECT_EQ(dynamic_cast<TTxxxTag*>(engine.GetTag(0))->Text(), QString::fromLatin1("\xFF\xFF"));
  engine.SetVersionNumber(3);
  engine.Save();
  const QByteArray saved = tag_tests::ReadFile(path);
  // Flags byte zero: the saved tag has neither unsynchronisation nor an extended header.
  EXPECT_EQ(saved[5], '\0');
  EXPECT_EQ(saved.mid(10, title.size()), title) << "frames are written plain";
  EXPECT_EQ(saved.mid(10 + TagSizeField(saved)), kAudio);

  // Version 4: the extended header's syncsafe size counts its own bytes.
  const QByteArray extended4 = Syncsafe(6) + QByteArray("\x01\0", 2);
  core::MemoryStream v4(Tag(4, extended4 + Frame(4, "TALB", Latin1Text("Album")), 0, 0x40));
  TID3v2Class loaded;
  loaded.LoadFromStream(v4);
  ASSERT_EQ(loaded.TagCount(), 1);
  EXPECT_EQ(loaded.GetTag(0)->TagID(), QByteArray("TALB"));
}

TEST_F(Id3v2Engine, Version4SizesAreSyncsafeWithAPlainFallback) {
  // 256 bytes: syncsafe 00 00 02 00, plain 00 00 01 00.
  const QByteArray payload = QByteArray(1, '\0') + QByteArray(255, 'a');
  const QByteArray next = Frame(4, "TALB", Latin1Text("Album"));
  const QByteArray syncsafe = QByteArray("TIT2") + Syncsafe(256) + QByteArray(2, '\0') + payload + next;
  const QByteArray plain = QByteArray("TIT2") + BigEndian(256) + QByteArray(2, '\0') + payload + next;
  // Read as syncsafe, the plain bytes would mean 128 and cut the text. Both bodies must still give
  // the full text and TALB as the second frame.
  for (const QByteArray& body : {syncsafe, plain}) {
    core::MemoryStream stream(Tag(4, body, 100));
    TID3v2Class engine;
    engine.LoadFromStream(stream);
    ASSERT_EQ(engine.TagCount(), 2);
    EXPECT_EQ(dynamic_cast<TTxxxTag*>(engine.GetTag(0))->Text(), QString(255, u'a'));
    EXPECT_EQ(engine.GetTag(1)->TagID(), QByteArray("TALB"));
    // Whatever the file had, the frame is written back with a syncsafe size.
    engine.GetTag(0)->SetWriteVersion(4);
    // The size field follows the 4-byte frame ID.
    EXPECT_EQ(engine.GetTag(0)->Render().mid(4, 4), Syncsafe(256));
  }
}

TEST_F(Id3v2Engine, ReadingStopsAtPaddingAndStaysInsideTheTag) {
  const QByteArray ghost = Frame(3, "TPE1", Latin1Text("ghost"));
  // Reading stops at the first zero byte after the frames, so the frame placed after the 20 zero
  // bytes is never read.
  core::MemoryStream padded(Tag(3, Frame(3, "TIT2", Latin1Text("T")) + QByteArray(20, '\0') + ghost));
  TID3v2Class engine;
  engine.LoadFromStream(padded);
  EXPECT_EQ(engine.TagCount(), 1);

  // Sizes that run past the frame area, the tag or the file are cut at the tag.
  QByteArray huge = QByteArray("TIT2") + BigEndian(0x7FFFFFF0) + QByteArray(2, '\0') + QByteArray("\0short", 6);
  core::MemoryStream past(Tag(3, huge) + kAudio);
  engine.LoadFromStream(past);
  ASSERT_EQ(engine.TagCount(), 1);
  EXPECT_EQ(dynamic_cast<TTxxxTag*>(engine.GetTag(0))->Text(), QStringLiteral("short"));
  QByteArray claims = Tag(3, Frame(3, "TIT2", Latin1Text("T")));
  // The syncsafe maximum claims far more bytes than the stream holds. The bytes counted on disk
  // are limited to what is really there.
  claims.replace(6, 4, Syncsafe(0x0FFFFFFF));
  core::MemoryStream truncated(claims);
  engine.LoadFromStream(truncated);
  EXPECT_EQ(engine.TagCount(), 1);
  EXPECT_EQ(engine.TagBytesOnDisk(), claims.size());
}

TEST_F(Id3v2Engine, ATagLargerThanTheFileIsNotRewritten) {
  QByteArray claims = Tag(3, Frame(3, "TIT2", Latin1Text("T"))) + kAudio;
  // The same oversized claim, this time in a file. The save must throw and leave the file byte for
  // byte as it was.
  claims.replace(6, 4, Syncsafe(0x0FFFFFFF));
  const QString path = Write(claims);
  TID3v2Class engine(path);
  EXPECT_THROW(SaveWithOneFrame(engine, 9000), EID3LibSaveException);
  EXPECT_EQ(tag_tests::ReadFile(path), claims);
}

TEST_F(Id3v2Engine, FailuresLeaveTheOriginalUnchanged) {
  const QByteArray original = Tag(3, FrameOfSize(3, 100), 100) + kAudio;

  // The temporary file cannot be written to the end.
  const QString path = Write(original);
  // With SIGXFSZ ignored, exceeding the size limit makes the write fail instead of ending the
  // process. A 2000-byte limit cannot hold a 9000-byte frame.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 2000;
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  try {
    TID3v2Class engine(path);
    SaveWithOneFrame(engine, 9000);
  } catch (const EID3LibSaveException& error) {
    threw = QString::fromUtf8(error.what()).startsWith(QStringLiteral("Can not write to temporary file"));
  }
  // The limit is restored before any further writes or checks in this test.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(threw);
  EXPECT_EQ(tag_tests::ReadFile(path), original);
  // Only the song remains, so the temporary file was removed after the failure.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});

  // A read-only file is refused before anything is written.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TID3v2Class readOnly(path);
  EXPECT_THROW(SaveWithOneFrame(readOnly, 9000), EID3LibException);
  EXPECT_EQ(tag_tests::ReadFile(path), original);

  // A file that cannot be opened gives no engine.
  EXPECT_THROW(TID3v2Class(dir_.filePath(QStringLiteral("missing.mp3"))), EID3LibException);
}

// A source whose reads fail once Limit bytes have been read.
class ShortReadStream : public core::MemoryStream {
 public:
  ShortReadStream(const QByteArray& data, qint64 limit) : core::MemoryStream(data), limit_(limit) {}
  qint64 Read(char* data, qint64 count) override {
    // A read that would cross the limit fails as a whole rather than returning fewer bytes. read_
    // counts only successful reads.
    if (read_ + count > limit_) return -1;
    read_ += count;
    return core::MemoryStream::Read(data, count);
  }
  qint64 read_ = 0;
  qint64 limit_;
};

TEST_F(Id3v2Engine, CutOrFailingReadsEndCleanly) {
  // Four version 2.4 frames, 30 bytes of padding, the footer flag, a literal footer and 100 audio
  // bytes.
  const QByteArray tag =
      Tag(4,
          Frame(4, "TIT2", Utf16Text(QStringLiteral("Title"))) + Frame(4, "TXXX", QByteArray("\x03KEY\0value", 11)) +
              Frame(4, "APIC", QByteArray("\0image/png\0\x03\0PNG", 15)) + Frame(4, "COMM", QByteArray("\0eng\0c", 6)),
          30, 0x10) +
      QByteArray("3DI\x04\0\x10\0\0\0\x4C", 10) + kAudio.left(100);
  // Every prefix, from empty to complete. The parser must never report more than the four frames
  // or more bytes than it was given. ReadFromStream succeeds exactly when the 10 header bytes are
  // present.
  for (qsizetype cut = 0; cut <= tag.size(); ++cut) {
    core::MemoryStream prefix(tag.left(cut));
    TID3v2Class engine;
    engine.LoadFromStream(prefix);
    EXPECT_LE(engine.TagCount(), 4);
    EXPECT_LE(engine.TagBytesOnDisk(), cut);
    core::MemoryStream again(tag.left(cut));
    TID3v2 fields;
    EXPECT_EQ(fields.ReadFromStream(again), cut >= 10) << cut;
    ShortReadStream failing(tag, cut);
    TID3v2 failed;
    failed.ReadFromStream(failing);
    if (cut < 10) {
      EXPECT_FALSE(failed.Exists());
    }
  }
}

// A target that fails its Nth write.
class FailingStream : public core::MemoryStream {
 public:
  explicit FailingStream(int failAt) : failAt_(failAt) {}
  bool Write(const char* data, qint64 count) override {
    // The counter rises before the check, so failAt -1 never fails and leaves the total number of
    // writes in writes_.
    return ++writes_ != failAt_ && core::MemoryStream::Write(data, count);
  }
  int writes_ = 0;
  int failAt_;
};

TEST_F(Id3v2Engine, RewriteReportsEveryFailedWrite) {
  // Three copies of the audio give the rewrite more data to copy after the tag.
  core::MemoryStream source(Tag(3, FrameOfSize(3, 100), 100) + kAudio + kAudio + kAudio);
  TID3v2Class engine;
  engine.LoadFromStream(source);
  // A dry run that counts the writes. Then each one in turn is made to fail, and the rewrite must
  // return false every time.
  FailingStream counter(-1);
  ASSERT_TRUE(engine.WriteRewritten(source, engine.TagBytesOnDisk(), counter, 4096));
  for (int failAt = 1; failAt <= counter.writes_; ++failAt) {
    FailingStream target(failAt);
    EXPECT_FALSE(engine.WriteRewritten(source, engine.TagBytesOnDisk(), target, 4096)) << failAt;
  }
}

TEST_F(Id3v2Engine, RewriteKeepsModeLinksAndLeftoverFiles) {
  const QString path = Write(Tag(3, FrameOfSize(3, 100), 100) + kAudio);
  chmod(QFile::encodeName(path).constData(), 0640);
  // An unrelated file next to the song must survive the save untouched.
  const QString leftover = Write("not ours", QStringLiteral("song.$$$"));
  const QString link = dir_.filePath(QStringLiteral("link.mp3"));
  ASSERT_TRUE(QFile::link(path, link));

  // Saving through the symbolic link must update the target and keep the link a link.
  TID3v2Class engine(link);
  SaveWithOneFrame(engine, 9000);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  // 9000 bytes of frames give a 12288-byte tag, the next multiple of 4096 above them.
  EXPECT_EQ(TagSizeField(tag_tests::ReadFile(path)), 12288u);
  EXPECT_EQ(tag_tests::ReadFile(path).mid(10 + 12288), kAudio);
  EXPECT_EQ(Mode(path), 0640u);
  EXPECT_EQ(tag_tests::ReadFile(leftover), QByteArray("not ours"));
  // The song, the leftover file and the link, with no temporary file left behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

TEST_F(Id3v2Engine, Version22FramesAreCarriedIntoTheNewTag) {
  const QByteArray jpeg("\xFF\xD8\xFF\xE0JFIF", 8);
  // Frames in the version 2.2 layout with 3-character IDs.
  const QByteArray body = Frame22("TT2", Latin1Text("Old title")) +
                          Frame22("PIC", QByteArray("\0JPG\x03\0", 6) + jpeg) + Frame22("CRM", "encrypted") +
                          Frame22("TP1", Latin1Text("Artist"));
  const QString path = Write(Tag(2, body, 50) + kAudio);
  TID3v2Class engine(path);
  // Of the four frames, CRM is not kept, leaving three.
  ASSERT_EQ(engine.TagCount(), 3);
  // PIC becomes APIC, and the version 2.2 ID is still available from OriginalID.
  EXPECT_EQ(engine.GetTag(1)->TagID(), QByteArray("APIC"));
  EXPECT_EQ(engine.GetTag(1)->OriginalID(), QByteArray("PIC"));
  engine.Save();
  const QByteArray saved = tag_tests::ReadFile(path);
  // Byte 3 is the major version, so the save writes version 2.4.
  EXPECT_EQ(saved[3], '\x04');
  EXPECT_GE(saved.indexOf(QByteArray("APIC")), 10);
  // The picture's encoding byte goes from 0 to 3 and its JPG format becomes the MIME type
  // image/jpeg. The picture type, the empty description and the image bytes stay as they were.
  EXPECT_GE(saved.indexOf(QByteArray("\x03image/jpeg\0\x03\0", 14) + jpeg), 0);
  EXPECT_EQ(saved.mid(10 + TagSizeField(saved)), kAudio);
}

}  // namespace
