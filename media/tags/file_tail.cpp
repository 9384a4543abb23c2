#include "media/tags/file_tail.h"

#include <QByteArrayView>
#include <QtEndian>
#include <array>

namespace media::tags {

namespace {
constexpr qint64 kApeFooterSize = 32;
constexpr qint64 kRecordSize = 128;
constexpr qint64 kLyricsFooterSize = 15;  // 6 size digits + "LYRICS200"
// Size, flags, a one-character key and its NUL: no item is smaller.
constexpr std::uint32_t kSmallestApeItem = 10;
// Taggers that appended without looking may have left a few blocks of a kind;
// more than this is no tail we know.
constexpr int kMaxBlocks = 12;
constexpr std::uint32_t kApeHasHeader = 1u << 31;
constexpr std::uint32_t kApeIsHeader = 1u << 29;

const QByteArray kApeMagic = QByteArrayLiteral("APETAGEX");
const QByteArray kLyricsBegin = QByteArrayLiteral("LYRICSBEGIN");
const QByteArray kLyricsEnd = QByteArrayLiteral("LYRICS200");

int DigitsValue(QByteArrayView bytes) {
  if (bytes.isEmpty()) return -1;
  int value = 0;
  for (char c : bytes) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One probe at the current end of the tail: Found with the block's bytes, or
// nothing there, or the stream failed.
enum class Probe { Found, None, Error };

// The probes look at a few bytes each, in buffers of their own: most files
// have no tail block or one, and the look should cost no allocation.
using FooterBytes = std::array<char, kApeFooterSize>;

Probe ApeTagEndingAt(core::ByteStream& stream, qint64 end, QByteArray& block) {
  if (end < kApeFooterSize) return Probe::None;
  FooterBytes bytes;
  if (!stream.ReadExactAt(end - kApeFooterSize, kApeFooterSize, bytes.data())) return Probe::Error;
  const ApeTagFooter footer = ParseApeFooter(bytes.data(), kApeFooterSize);
  // A damaged footer must never make us cut audio: its size must fit the file,
  // its item count the size, and a header it announces must be there.
  if (!footer.Valid || (footer.Flags & kApeIsHeader)) return Probe::None;
  if (footer.TagSize < kApeFooterSize) return Probe::None;
  if (footer.ItemCount > (footer.TagSize - kApeFooterSize) / kSmallestApeItem) return Probe::None;
  qint64 start = end - footer.BlockSize();
  if (start < 0) return Probe::None;
  if (footer.HasHeader()) {
    if (!stream.ReadExactAt(start, kApeMagic.size(), bytes.data())) return Probe::Error;
    if (QByteArrayView(bytes.data(), kApeMagic.size()) != kApeMagic) return Probe::None;
  } else if (start >= kApeFooterSize) {
    // Some writers mark no header in the footer yet write one: it belongs to
    // the tag, else a rewrite would leave it in front of the new one.
    if (!stream.ReadExactAt(start - kApeFooterSize, kApeFooterSize, bytes.data())) return Probe::Error;
    const ApeTagFooter header = ParseApeFooter(bytes.data(), kApeFooterSize);
    if (header.Valid && (header.Flags & kApeIsHeader) && header.TagSize == footer.TagSize) start -= kApeFooterSize;
  }
  if (!stream.ReadExactAt(start, end - start, block)) return Probe::Error;
  return Probe::Found;
}

Probe Lyrics3EndingAt(core::ByteStream& stream, qint64 end, QByteArray& block) {
  if (end < kLyricsFooterSize) return Probe::None;
  std::array<char, kLyricsFooterSize> bytes;
  if (!stream.ReadExactAt(end - kLyricsFooterSize, kLyricsFooterSize, bytes.data())) return Probe::Error;
  const QByteArrayView footer(bytes.data(), kLyricsFooterSize);
  if (!footer.endsWith(kLyricsEnd)) return Probe::None;
  const int blockSize = DigitsValue(footer.first(6));
  const qint64 start = end - kLyricsFooterSize - blockSize;
  // A size that points before the file start, or leaves no room for the start
  // marker, is no block.
  if (blockSize < kLyricsBegin.size() || start < 0) return Probe::None;
  std::array<char, sizeof("LYRICSBEGIN") - 1> begin;
  if (!stream.ReadExactAt(start, kLyricsBegin.size(), begin.data())) return Probe::Error;
  if (QByteArrayView(begin.data(), begin.size()) != kLyricsBegin) return Probe::None;
  if (!stream.ReadExactAt(start, end - start, block)) return Probe::Error;
  return Probe::Found;
}

Probe RecordEndingAt(core::ByteStream& stream, qint64 end, QByteArray& block) {
  if (end < kRecordSize) return Probe::None;
  std::array<char, 3> marker;
  if (!stream.ReadExactAt(end - kRecordSize, marker.size(), marker.data())) return Probe::Error;
  if (QByteArrayView(marker.data(), marker.size()) != "TAG") return Probe::None;
  if (!stream.ReadExactAt(end - kRecordSize, kRecordSize, block)) return Probe::Error;
  return Probe::Found;
}
}  // namespace

bool ApeTagFooter::HasHeader() const { return Version >= 2000 && (Flags & kApeHasHeader); }

ApeTagFooter ParseApeFooter(const QByteArray& bytes32) { return ParseApeFooter(bytes32.constData(), bytes32.size()); }

ApeTagFooter ParseApeFooter(const char* bytes, qsizetype count) {
  ApeTagFooter footer;
  if (count < kApeFooterSize || !QByteArrayView(bytes, count).startsWith(kApeMagic)) return footer;
  const auto word = [&](int offset) { return qFromLittleEndian<std::uint32_t>(bytes + offset); };
  footer.Version = word(8);
  footer.TagSize = word(12);
  footer.ItemCount = word(16);
  footer.Flags = word(20);
  footer.Valid = footer.Version == 1000 || footer.Version == 2000;
  return footer;
}

bool FileTail::Read(core::ByteStream& stream) {
  *this = FileTail();
  size_ = stream.Size();
  if (size_ < 0) {
    size_ = 0;
    error_ = stream.ErrorText();
    return false;
  }
  qint64 end = size_;
  // Peel blocks off the end one by one. APEv2 is tried first: its footer says
  // the most about itself, and an ID3v1 record can never look like one.
  for (int found = 0; found < kMaxBlocks; ++found) {
    QByteArray block;
    QByteArray* slot = nullptr;
    Probe probe = ApeTagEndingAt(stream, end, block);
    if (probe == Probe::Found) slot = &Ape;
    if (probe == Probe::None) {
      probe = Lyrics3EndingAt(stream, end, block);
      if (probe == Probe::Found) slot = &Lyrics3;
    }
    if (probe == Probe::None) {
      probe = RecordEndingAt(stream, end, block);
      if (probe == Probe::Found) slot = &Id3v1;
    }
    if (probe == Probe::Error) {
      // Nothing half-found is handed out: the caller sees no tail at all.
      const QString why = stream.ErrorText();
      const qint64 size = size_;
      *this = FileTail();
      size_ = audioEnd_ = size;
      error_ = why.isEmpty() ? QStringLiteral("read error") : why;
      return false;
    }
    if (probe == Probe::None) break;
    if (slot->isEmpty()) {
      *slot = block;
    } else {
      stale_ = true;
    }
    end -= block.size();
  }
  audioEnd_ = end;
  return true;
}

FileTail::WriteResult FileTail::Write(core::ByteStream& stream) {
  error_.clear();
  const QByteArray tail = Ape + Lyrics3 + Id3v1;
  const qint64 size = stream.Size();
  QByteArray oldTail;
  if (size != size_ || !stream.ReadExactAt(audioEnd_, size - audioEnd_, oldTail)) {
    error_ = stream.ErrorText().isEmpty() ? QStringLiteral("the file changed while it was being tagged")
                                          : stream.ErrorText();
    return WriteResult::Failed;
  }
  if (oldTail == tail) return WriteResult::Written;

  const qint64 newSize = audioEnd_ + tail.size();
  const bool written = (tail.isEmpty() || stream.WriteAt(audioEnd_, tail)) &&
                       (newSize >= size || stream.Truncate(newSize)) && stream.Flush();
  if (written) {
    size_ = newSize;
    stale_ = false;
    return WriteResult::Written;
  }
  error_ = stream.ErrorText();
  const bool restored = stream.WriteAt(audioEnd_, oldTail) && stream.Truncate(size) && stream.Flush();
  return restored ? WriteResult::Failed : WriteResult::FailedNotRestored;
}

}  // namespace media::tags
