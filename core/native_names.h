#pragma once
// File names as the file system has them. A Linux name is any run of bytes
// but "/" and NUL; most are UTF-8, yet a name copied from an old disk or a
// Windows share may hold bytes that are not. Qt's QFile::encodeName and
// decodeName turn such bytes into U+FFFD, and the name then leads to no file.
//
// Here a name is decoded without loss: valid UTF-8 becomes its characters,
// and every byte that is not part of valid UTF-8 becomes one character of
// U+F780..U+F7FF (private use: byte 0x80 + n is U+F780 + n). Encoding maps
// those characters back to their bytes, so EncodeFileName(DecodeFileName(b))
// is b for every name. A valid UTF-8 sequence of a character in that range
// is itself kept as three escaped bytes, so it comes back the same way.
//
// Every path that reaches the operating system (open, stat, a folder
// listing, FFmpeg) goes through EncodeFileName, and every name read from it
// through DecodeFileName; a path holding escaped bytes must not reach QFile,
// QFileInfo or QDir, which encode it with the lossy codec. What the user
// sees goes through ShownFileName.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

inline constexpr char16_t kFirstEscapedByte = 0xF780;  // stands for byte 0x80
inline constexpr char16_t kLastEscapedByte = 0xF7FF;   // stands for byte 0xFF

// The bytes of Path for the operating system.
QByteArray EncodeFileName(const QString& path);
// The text of a name or path the operating system gave.
QString DecodeFileName(const QByteArray& native);
// Path for showing: every escaped byte as U+FFFD, the rest as it is.
QString ShownFileName(const QString& path);

// Whether Path (links followed) exists, is a regular file, or a folder.
bool PathExists(const QString& path);
bool IsRegularFilePath(const QString& path);
bool IsFolderPath(const QString& path);
// Whether the current user may write the file at Path (links followed). A
// file without any write bit is read-only even for root, who could.
bool IsWritableFilePath(const QString& path);
// The names of Folder's entries but "." and "..", sorted ignoring case (and
// exactly between names that differ only in case); empty when the folder
// cannot be read.
QStringList FolderEntryNames(const QString& folder);
// Names in that order: ignoring case, and exactly between names that differ
// only in case.
void SortEntryNames(QStringList& names);

}  // namespace core
