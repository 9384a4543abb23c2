#include "core/byte_stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
