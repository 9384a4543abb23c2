/*
 * Builds byte images for tag tests and moves them to and from disk: fake MPEG audio frames,
 * 128-byte "TAG" records, Lyrics3 v2 blocks, whole-file writes and reads, and a match counter.
 */
#include "tests/media/tags/tag_test_files.h"

#include <QFile>
#include <cstring>

namespace tag_tests {

QByteArray AudioStandIn(int frames) {
  // 144 * 128000 / 44100 = 417 bytes a frame, header included.
  QByteArray audio;
  for (int i = 0; i < frames; ++i) {
    // Frame i is filled with byte i+1, which wraps modulo 256; the four header bytes then
    // overwrite the start of the fill.
    QByteArray frame(417, static_cast<char>(i + 1));
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = 0;
    audio += frame;
  }
  return audio;
}

QByteArray Record(const QList<QPair<int, QByteArray>>& pieces) {
  QByteArray record(128, '\0');
  std::memcpy(record.data(), "TAG", 3);
  for (const auto& [offset, bytes] : pieces) record.replace(offset, bytes.size(), bytes);
  return record;
}

QByteArray Lyrics3Block(const QList<QPair<QByteArray, QByteArray>>& fields, const QByteArray& sizeField) {
  QByteArray block = "LYRICSBEGIN";
  for (const auto& [id, data] : fields) block += id + QByteArray::number(data.size()).rightJustified(5, '0') + data;
  // Example: one field "ABC" with data "10" gives 11 + 3 + 5 + 2 = 21 bytes, so the size field
  // reads "000021".
  block += sizeField.isEmpty() ? QByteArray::number(block.size()).rightJustified(6, '0') : sizeField;
  return block + "LYRICS200";
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int CountOf(const QByteArray& haystack, const QByteArray& needle) {
  int count = 0;
  // The search resumes one byte after each hit, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) ++count;
  return count;
}

}  // namespace tag_tests
