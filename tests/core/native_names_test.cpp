#include "core/native_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace core;

QString Escaped(unsigned char byte) { return QString(QChar(char16_t(kFirstEscapedByte + (byte - 0x80)))); }

// Every name the file system may give comes back byte for byte, and valid
// UTF-8 reads as its plain characters.
TEST(NativeNames, DecodeAndEncodeKeepEveryByte) {
  struct Case {
    QByteArray native;
    QString text;  // what DecodeFileName gives
  };
  const Case cases[] = {
      {"plain.mp3", QStringLiteral("plain.mp3")},
      {"\xC3\x84rger \xF0\x9F\x8E\xB5.flac", QString::fromUtf8("\xC3\x84rger \xF0\x9F\x8E\xB5.flac")},
      {"f\xFF.mp3", QStringLiteral("f") + Escaped(0xFF) + QStringLiteral(".mp3")},
      // Latin-1 "é" alone, a cut sequence, an overlong "/" and a surrogate: bytes, one by one.
      {"caf\xE9", QStringLiteral("caf") + Escaped(0xE9)},
      {"a\xE2\x82", QStringLiteral("a") + Escaped(0xE2) + Escaped(0x82)},
      {"\xC0\xAF", Escaped(0xC0) + Escaped(0xAF)},
      {"\xED\xA0\x80", Escaped(0xED) + Escaped(0xA0) + Escaped(0x80)},
      {"\xF4\x90\x80\x80", Escaped(0xF4) + Escaped(0x90) + Escaped(0x80) + Escaped(0x80)},
      // The UTF-8 of an escape character is kept as its three bytes.
      {"\xEF\x9F\xBF", Escaped(0xEF) + Escaped(0x9F) + Escaped(0xBF)},
      {"\xEF\x9E\x80x", Escaped(0xEF) + Escaped(0x9E) + Escaped(0x80) + QStringLiteral("x")},
      // Its neighbours are ordinary characters.
      {"\xEF\x9D\xBF\xEF\xA0\x80", QString(QChar(char16_t(0xF77F))) + QChar(char16_t(0xF800))},
      {"", QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFileName(c.native), c.text) << c.native.toHex().toStdString();
    EXPECT_EQ(EncodeFileName(c.text), c.native) << c.native.toHex().toStdString();
  }
  // Every single byte, in every place.
  for (int b = 1; b < 256; ++b) {
    if (b == '/') continue;
    const QByteArray native = QByteArray("x") + char(b) + QByteArray("y") + char(b);
    EXPECT_EQ(EncodeFileName(DecodeFileName(native)), native) << b;
  }
}

TEST(NativeNames, ShownNamesReplaceTheBytesThatAreNoText) {
  EXPECT_EQ(ShownFileName(DecodeFileName("/m/d\xFF/f\xFE\xFD.mp3")),
            QString::fromUtf8("/m/d\xEF\xBF\xBD/f\xEF\xBF\xBD\xEF\xBF\xBD.mp3"));
  EXPECT_EQ(ShownFileName(QStringLiteral("/Music/Night Drive.mp3")), QStringLiteral("/Music/Night Drive.mp3"));
}

// Qt's own codec loses the byte; the helpers find the file.
TEST(NativeNames, LeadToTheFileWhoseNameIsNoUtf8) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray root = QFile::encodeName(dir.path()) + '/';
  ASSERT_EQ(::mkdir((root + "d\xFF").constData(), 0755), 0);
  const int fd = ::open((root + "d\xFF/f\xFF.mp3").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QString folder = DecodeFileName(root + "d\xFF");
  const QString file = DecodeFileName(root + "d\xFF/f\xFF.mp3");
  EXPECT_FALSE(QFile::exists(file));  // the reason for the helpers
  EXPECT_TRUE(IsFolderPath(folder));
  EXPECT_FALSE(IsRegularFilePath(folder));
  EXPECT_TRUE(IsRegularFilePath(file));
  EXPECT_TRUE(PathExists(file));
  EXPECT_FALSE(PathExists(folder + QStringLiteral("/gone")));
  EXPECT_EQ(FolderEntryNames(folder), QStringList{DecodeFileName("f\xFF.mp3")});
  EXPECT_EQ(FolderEntryNames(folder + QStringLiteral("/gone")), QStringList());
}

}  // namespace
