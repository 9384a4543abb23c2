/*
 * Maps native file names, which are arbitrary bytes, to QStrings and back. Valid strict UTF-8
 * decodes normally. Each byte that is not valid UTF-8 becomes one character of the range
 * kFirstEscapedByte..kLastEscapedByte, and EncodeFileName turns such characters back into single
 * bytes. The stat, access and directory helpers pass every path through EncodeFileName, and
 * ShownFileName swaps escapes for U+FFFD for display only.
 */
#include "core/native_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace core {

namespace {

// The range is inclusive at both ends.
bool isEscape(char16_t c) { return c >= kFirstEscapedByte && c <= kLastEscapedByte; }

// The default bounds accept any continuation byte; callers narrow them for the second byte of some
// leads.
bool isContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return b >= low && b <= high;
}

// The length of the valid UTF-8 sequence at Bytes[i] (strict: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
int sequenceLength(const unsigned char* b, qsizetype i, qsizetype size) {
  const unsigned char lead = b[i];
  const qsizetype left = size - i;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && isContinuation(b[i + 1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3) return 0;
    // E0 needs a second byte of A0 or more to exclude overlong forms; ED stops at 9F to exclude
    // the surrogates D800–DFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return isContinuation(b[i + 1], low, high) && isContinuation(b[i + 2]) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4) return 0;
    // F0 needs 90 or more against overlong forms; F4 stops at 8F so nothing exceeds U+10FFFF;
    // leads F5 and above fall through to 0.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return isContinuation(b[i + 1], low, high) && isContinuation(b[i + 2]) && isContinuation(b[i + 3]) ? 4 : 0;
  }
  return 0;
}

char32_t decodeSequence(const unsigned char* b, int length) {
  switch (length) {
    case 1:
      return b[0];
    case 2:
      return char32_t(b[0] & 0x1F) << 6 | (b[1] & 0x3F);
    case 3:
      return char32_t(b[0] & 0x0F) << 12 | char32_t(b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    default:
      return char32_t(b[0] & 0x07) << 18 | char32_t(b[1] & 0x3F) << 12 | char32_t(b[2] & 0x3F) << 6 | (b[3] & 0x3F);
  }
}

bool statFollowing(const QString& path, struct stat& info) {
  // stat follows symbolic links; an empty path is false without any system call.
  return !path.isEmpty() && ::stat(EncodeFileName(path).constData(), &info) == 0;
}

}  // namespace

QByteArray EncodeFileName(const QString& path) {
  // Without escape characters the name is plain UTF-8.
  if (std::none_of(path.cbegin(), path.cend(), [](QChar c) { return isEscape(c.unicode()); })) return path.toUtf8();
  QByteArray out;
  out.reserve(path.size() * 3);
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t c = path.at(i).unicode();
    if (!isEscape(c)) continue;
    out += QStringView(path).mid(runStart, i - runStart).toUtf8();
    // Each escape character becomes the single byte it stands for: the first escape character
    // gives byte 0x80.
    out += char(0x80 + (c - kFirstEscapedByte));
    runStart = i + 1;
  }
  out += QStringView(path).mid(runStart).toUtf8();
  return out;
}

QString DecodeFileName(const QByteArray& native) {
  const auto* b = reinterpret_cast<const unsigned char*>(native.constData());
  const qsizetype size = native.size();
  QString out;
  out.reserve(size);
  qsizetype i = 0;
  while (i < size) {
    const int length = sequenceLength(b, i, size);
    const char32_t code = length > 0 ? decodeSequence(b + i, length) : 0;
    // Only BMP code points can be escape characters, so a supplementary code point is tested as 0
    // rather than truncated to 16 bits.
    if (length == 0 || isEscape(char16_t(code <= 0xFFFF ? code : 0))) {
      // A byte that is no UTF-8 (or the UTF-8 of an escape character, whose
      // three bytes are kept one by one).
      const int count = length == 0 ? 1 : length;
      // Byte 0x80 becomes kFirstEscapedByte, 0x81 the next character, and so on.
      for (int k = 0; k < count; ++k) out.append(QChar(char16_t(kFirstEscapedByte + (b[i + k] - 0x80))));
      i += count;
      continue;
    }
    if (code >= 0x10000) {
      // Supplementary code points need a surrogate pair, e.g. U+1F600 becomes D83D DE00.
      out.append(QChar(QChar::highSurrogate(code)));
      out.append(QChar(QChar::lowSurrogate(code)));
    } else {
      out.append(QChar(char16_t(code)));
    }
    i += length;
  }
  return out;
}

QString ShownFileName(const QString& path) {
  QString shown = path;
  for (QChar& c : shown) {
    if (isEscape(c.unicode())) c = QChar(QChar::ReplacementCharacter);
  }
  return shown;
}

bool PathExists(const QString& path) {
  struct stat info {};
  return statFollowing(path, info);
}

bool IsRegularFilePath(const QString& path) {
  struct stat info {};
  return statFollowing(path, info) && S_ISREG(info.st_mode);
}

bool IsFolderPath(const QString& path) {
  struct stat info {};
  return statFollowing(path, info) && S_ISDIR(info.st_mode);
}

bool IsWritableFilePath(const QString& path) {
  struct stat info {};
  // Requires some write bit in the mode and also write permission for this process as access()
  // reports it.
  return statFollowing(path, info) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(EncodeFileName(path).constData(), W_OK) == 0;
}

QStringList FolderEntryNames(const QString& folder) {
  QStringList names;
  // An empty folder means the current directory.
  DIR* dir = ::opendir(EncodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const char* n = entry->d_name;
    // Skips the "." and ".." entries.
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    names.append(DecodeFileName(QByteArray(n)));
  }
  ::closedir(dir);
  // Entries come back sorted, not in readdir order.
  SortEntryNames(names);
  return names;
}

void SortEntryNames(QStringList& names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Case-insensitive order first; ties fall back to exact UTF-16 comparison, so "A" always sorts
    // before "a".
    return folded != 0 ? folded < 0 : a < b;
  });
}

}  // namespace core
