#include "core/byte_stream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <random>

#include "core/directory_lookups.h"

using namespace core;

TEST(MemoryStream, ReadWriteTruncate) {
  MemoryStream s(QByteArray("0123456789"));
  QByteArray out;
  EXPECT_TRUE(s.ReadExactAt(2, 3, out));
  EXPECT_EQ(out, QByteArray("234"));
  EXPECT_FALSE(s.ReadExactAt(8, 3, out));  // past the end: nothing partial
  EXPECT_EQ(out, QByteArray("234"));
  EXPECT_FALSE(s.ReadExactAt(-1, 1, out));
  EXPECT_TRUE(s.WriteAt(8, QByteArray("ABCD")));
  EXPECT_EQ(s.Data(), QByteArray("01234567ABCD"));
  EXPECT_TRUE(s.Truncate(4));
  EXPECT_EQ(s.Data(), QByteArray("0123"));
}

TEST(FileStream, RefusesReadOnlyAndMissingFilesForWriting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("song.mp3"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("audio");
  }
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
  FileStream s;
  EXPECT_FALSE(s.Open(path, FileStream::Mode::ReadWrite));
  EXPECT_TRUE(s.ErrorText().contains(QStringLiteral("read-only")));
  EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);  // still read-only
  EXPECT_TRUE(s.Open(path, FileStream::Mode::ReadOnly));
  QByteArray out;
  EXPECT_TRUE(s.ReadExactAt(0, 5, out));
  EXPECT_EQ(out, QByteArray("audio"));
  s.Close();

  const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
  EXPECT_FALSE(s.Open(missing, FileStream::Mode::ReadWrite));
  EXPECT_FALSE(QFile::exists(missing));
}

TEST(FileStream, WritesAndTruncatesInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.bin"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
  }
  FileStream s;
  ASSERT_TRUE(s.Open(path, FileStream::Mode::ReadWrite));
  EXPECT_TRUE(s.WriteAt(5, QByteArray("xy")));
  EXPECT_TRUE(s.Truncate(7));
  EXPECT_TRUE(s.Flush());
  s.Close();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("01234xy"));
}

// Reads of every size at every kind of place (block edges, the end, past the
// end) give the file's own bytes, whether served from the blocks kept or not.
TEST(FileStream, ReadsGiveTheFileBytesAnywhere) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.bin"));
  QByteArray bytes(200 * 1024 + 77, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  FileStream s;
  ASSERT_TRUE(s.Open(path, FileStream::Mode::ReadOnly));
  EXPECT_EQ(s.Size(), bytes.size());
  const qint64 block = 32 * 1024, end = bytes.size();
  const struct {
    qint64 position, count;
  } cases[] = {{0, 10},
               {block - 3, 10},
               {block - 1, 2 * block + 2},
               {end - 128, 128},
               {end - 5, 5},
               {3 * block, block},
               {5, 100 * 1024},
               {0, end},
               {end - 31000, 31000},
               {block * 6 - 1, 1},
               {0, 10}};
  for (const auto& c : cases) {
    QByteArray out;
    ASSERT_TRUE(s.ReadExactAt(c.position, c.count, out)) << c.position << "+" << c.count;
    EXPECT_EQ(out, bytes.mid(c.position, c.count)) << c.position << "+" << c.count;
  }
  // Past the end: nothing, or only what is there.
  QByteArray out;
  EXPECT_FALSE(s.ReadExactAt(end - 4, 5, out));
  ASSERT_TRUE(s.Seek(end - 4));
  char tail[16];
  EXPECT_EQ(s.Read(tail, sizeof tail), 4);
  EXPECT_EQ(QByteArray(tail, 4), bytes.right(4));
  EXPECT_EQ(s.Read(tail, sizeof tail), 0);
  ASSERT_TRUE(s.Seek(end + 100));
  EXPECT_EQ(s.Read(tail, sizeof tail), 0);
}

// The windows a read-only stream keeps (page-aligned ones, the file's last
// bytes, a read too large for any) give the file's own bytes in any order of
// reads, on files smaller and larger than the windows.
TEST(FileStream, KeptWindowsGiveTheFileBytesInAnyOrder) {
  QTemporaryDir dir;
  std::mt19937 random(26);
  for (const qint64 size : {1, 100, 2047, 2048, 2049, 4096, 6000, 17263, 70001}) {
    const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(size));
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 509) & 0xFF);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    FileStream s;
    ASSERT_TRUE(s.Open(path, FileStream::Mode::ReadOnly));
    // Mostly the small probes of the tag readers, near the head and the end,
    // now and then a page, a frame area or a picture.
    const qint64 counts[] = {1, 3, 10, 32, 128, 200, 4096, 4097, 12 * 1024, 12 * 1024 + 1, 20000};
    for (int i = 0; i < 3000; ++i) {
      const qint64 count = std::min<qint64>(size, counts[random() % std::size(counts)]);
      const int where = static_cast<int>(random() % 3);
      const qint64 room = size - count;
      const qint64 position = where == 0   ? static_cast<qint64>(random() % (std::min<qint64>(room, 9000) + 1))
                              : where == 1 ? room - static_cast<qint64>(random() % (std::min<qint64>(room, 3000) + 1))
                                           : static_cast<qint64>(random() % (room + 1));
      QByteArray out;
      ASSERT_TRUE(s.ReadExactAt(position, count, out)) << size << ": " << position << "+" << count;
      ASSERT_EQ(out, bytes.mid(position, count)) << size << ": " << position << "+" << count;
    }
  }
}

// A file cut short after it was opened ends every read where it now ends:
// no read waits for bytes that are gone or gives bytes that never were.
TEST(FileStream, AFileCutShortWhileOpenEndsTheReadsThere) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cut.bin"));
  QByteArray bytes(20000, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i & 0xFF);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  FileStream s;
  ASSERT_TRUE(s.Open(path, FileStream::Mode::ReadOnly));
  ASSERT_TRUE(QFile::resize(path, 5000));
  QByteArray out;
  EXPECT_FALSE(s.ReadExactAt(4000, 4000, out));
  EXPECT_FALSE(s.ReadExactAt(19000, 100, out));  // the tail window is gone
  char buffer[8000];
  ASSERT_TRUE(s.Seek(4000));
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 1000);
  EXPECT_EQ(QByteArray(buffer, 1000), bytes.mid(4000, 1000));
  ASSERT_TRUE(s.Seek(10000));
  EXPECT_LE(s.Read(buffer, 100), 0);
}

TEST(FileStream, RefusesFoldersAndKeepsItsSizeWhileWriting) {
  QTemporaryDir dir;
  FileStream s;
  EXPECT_FALSE(s.Open(dir.path(), FileStream::Mode::ReadOnly));
  EXPECT_FALSE(s.ErrorText().isEmpty());
  EXPECT_FALSE(s.Open(dir.filePath(QStringLiteral("none")), FileStream::Mode::ReadOnly));
  EXPECT_TRUE(s.ErrorText().contains(QStringLiteral("none")));

  const QString path = dir.filePath(QStringLiteral("a.bin"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123");
  }
  ASSERT_TRUE(s.Open(path, FileStream::Mode::ReadWrite));
  EXPECT_TRUE(s.WriteAt(6, QByteArray("xy")));  // past the end: the gap reads as zeros
  EXPECT_EQ(s.Size(), 8);
  QByteArray out;
  ASSERT_TRUE(s.ReadExactAt(0, 8, out));
  EXPECT_EQ(out, QByteArray("0123\0\0xy", 8));
  EXPECT_TRUE(s.Truncate(2));
  EXPECT_EQ(s.Size(), 2);
  EXPECT_FALSE(s.ReadExactAt(0, 3, out));

  FileStream reader;
  ASSERT_TRUE(reader.Open(path, FileStream::Mode::ReadOnly));
  EXPECT_FALSE(reader.WriteAt(0, QByteArray("z")));  // a read-only stream never writes
  EXPECT_FALSE(reader.Truncate(0));
  EXPECT_EQ(QFileInfo(path).size(), 2);
}

// An open that describes the file tells what a look-up of its path tells,
// a link leading to a file described as that file; a refused open leaves
// the description as it was.
TEST(FileStream, AnOpenDescribesTheFileAsALookUpDoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral(".Song.mp3"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'a'));
  }
  ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("link.mp3"))));
  for (const QString& name : {QStringLiteral(".Song.mp3"), QStringLiteral("link.mp3")}) {
    SCOPED_TRACE(name.toStdString());
    const FindData looked = DescribeEntry(dir.filePath(name));
    FindData described;
    FileStream s;
    ASSERT_TRUE(s.Open(dir.filePath(name), FileStream::Mode::ReadOnly, &described));
    EXPECT_EQ(s.Size(), 5000);
    EXPECT_EQ(described.name, looked.name);
    EXPECT_EQ(described.size, 5000);
    EXPECT_EQ(described.attributes, looked.attributes & ~kFaSymLink);
    EXPECT_EQ(described.lastWriteTime, looked.lastWriteTime);
    EXPECT_EQ(described.lastAccessTime, looked.lastAccessTime);
    EXPECT_EQ(described.creationTime, looked.creationTime);
    EXPECT_EQ(described.lastWriteTime, QFileInfo(path).lastModified().toUTC());
  }
  FindData untouched;
  untouched.size = 7;
  FileStream s;
  EXPECT_FALSE(s.Open(dir.path(), FileStream::Mode::ReadOnly, &untouched));
  EXPECT_FALSE(s.Open(dir.filePath(QStringLiteral("missing.mp3")), FileStream::Mode::ReadOnly, &untouched));
  EXPECT_EQ(untouched.size, 7);
}
