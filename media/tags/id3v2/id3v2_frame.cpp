/*
 * Reads one frame's header and payload from a tag stream, undoes unsynchronisation and
 * compression, and hands the plain data to the subclass's ReadFields. The raw payload stays in
 * stored_, so Render can write an unchanged frame back byte for byte when the version layout is
 * the same. Otherwise WriteFields builds a fresh payload and the status flags move to the target
 * version. LoadConverted fills a frame from a converted version 2.2 payload, which Render always
 * rebuilds.
 */
#include "media/tags/id3v2/id3v2_frame.h"

#include <zlib.h>

#include <cstring>

#include "media/tags/id3v2/id3v2_conversions.h"
#include "media/tags/id3v2/id3v2_frame_table.h"

namespace media::tags {

namespace {
// Frame flags: the first byte holds the status flags, the second the format flags.
constexpr std::uint16_t kV3Compressed = 0x0080, kV3Encrypted = 0x0040, kV3Grouped = 0x0020;
constexpr std::uint16_t kV4Grouped = 0x0040, kV4Compressed = 0x0008, kV4Encrypted = 0x0004, kV4Unsynchronised = 0x0002,
                        kV4DataLength = 0x0001;
// A compressed frame never inflates past this, whatever it claims.
constexpr qsizetype kMaxInflatedSize = 64 * 1024 * 1024;

bool Inflate(const QByteArray& compressed, QByteArray& out) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  QByteArray result;
  char chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    status = inflate(&zs, Z_NO_FLUSH);
    // Z_BUF_ERROR and other errors leave the loop with a status other than Z_STREAM_END, so the
    // call fails.
    if (status != Z_OK && status != Z_STREAM_END) break;
    result.append(chunk, static_cast<qsizetype>(sizeof chunk - zs.avail_out));
    if (result.size() > kMaxInflatedSize) status = Z_MEM_ERROR;
    // Here status is still Z_OK. All input used up with output space left means the stream ended
    // before its end marker.
    if (status == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) status = Z_DATA_ERROR;  // cut short
  }
  inflateEnd(&zs);
  if (status != Z_STREAM_END) return false;
  out = std::move(result);
  return true;
}

// Status flags move one bit between versions 3 (abc00000) and 4 (0abc0000).
std::uint16_t StatusFlagsFor(std::uint16_t flags, int fromVersion, int toVersion) {
  // The format byte is dropped because it describes how the stored bytes were packed, not a
  // freshly written payload. Version 3 flag 0x8000 becomes 0x4000 in version 4, and frames from
  // version 2 get no flags.
  std::uint16_t status = flags & 0xFF00;
  if (fromVersion == 3 && toVersion == 4)
    status = (status >> 1) & 0x7000;
  else if (fromVersion == 4 && toVersion == 3)
    status = (status << 1) & 0xE000;
  else if (fromVersion < 3)
    status = 0;
  return status;
}
}  // namespace

TTag::TTag() = default;

void TTag::SetTagID(const QByteArray& id) {
  if (id_ != id) {
    id_ = id;
    changed_ = true;
  }
}

void TTag::SetFlags(std::uint16_t flags) {
  if (flags_ != flags) {
    flags_ = flags;
    changed_ = true;
  }
}

void TTag::LookUpDescriptions() { descriptions_ = FindFrameDescription(id_); }

QString TTag::TagDescription() const { return descriptions_ ? QString(descriptions_->longDescription) : QString(); }

QString TTag::TagShortDescription() const {
  return descriptions_ ? QString(descriptions_->shortDescription) : QString();
}

bool TTag::ReadTag(core::ByteStream& stream, const FrameReadContext& context) {
  const qint64 start = stream.Position();
  char header[kHeaderSize];
  if (!stream.ReadExactAt(start, kHeaderSize, header)) return false;
  id_ = QByteArray(header, 4);
  originalId_.clear();
  LookUpDescriptions();
  flags_ = static_cast<std::uint16_t>(static_cast<std::uint8_t>(header[8]) << 8 | static_cast<std::uint8_t>(header[9]));
  readVersion_ = context.majorVersion;
  qint64 size = 0;
  // Four blank size bytes leave size 0, so the read fails below.
  if (std::memcmp(header + 4, "    ", 4) != 0) {
    size = context.majorVersion >= 4 ? Version4FrameSize(stream, start, header + 4, context.tagEnd)
                                     : BigEndian32(header + 4);
  }
  // The size is capped at what the tag has left after this header.
  const qint64 available = std::max<qint64>(0, context.tagEnd - start - kHeaderSize);
  size = std::min(size, available);
  QByteArray payload;
  if (size <= 0 || !stream.ReadExactAt(start + kHeaderSize, size, payload)) {
    // On failure the stream still moves past the header, so the next read starts after it.
    stream.Seek(start + kHeaderSize);
    return false;
  }
  stream.Seek(start + kHeaderSize + size);

  // Format flags put extra bytes before the data; encrypted data cannot be read.
  const bool v4 = context.majorVersion >= 4;
  const bool compressed = flags_ & (v4 ? kV4Compressed : kV3Compressed);
  const bool encrypted = flags_ & (v4 ? kV4Encrypted : kV3Encrypted);
  const bool grouped = flags_ & (v4 ? kV4Grouped : kV3Grouped);
  // For example, a version 4 frame with the grouping and data-length flags has 1 + 4 = 5 bytes
  // before its data.
  qsizetype prefix = (grouped ? 1 : 0) + (encrypted ? 1 : 0);
  if (v4 ? bool(flags_ & kV4DataLength) : compressed) prefix += 4;
  QByteArray data = payload.mid(prefix);
  stored_ = payload;
  if (v4 && (flags_ & kV4Unsynchronised || context.tagUnsynchronised)) {
    data = Resynchronise(data);
    // Kept resynchronised, so the flag goes: a written tag has no unsynchronised data.
    stored_ = payload.left(prefix) + data;
    flags_ &= ~kV4Unsynchronised;
  }
  // Inflate writes to data only on success. A frame that fails to inflate stays unreadable, as
  // does an encrypted frame or one shorter than its prefix.
  readable_ = prefix <= payload.size() && !encrypted && (!compressed || Inflate(data, data));
  readed_ = true;
  if (readable_) ReadFields(data);
  changed_ = false;
  return true;
}

void TTag::LoadConverted(const QByteArray& frameId, const QByteArray& originalId, const QByteArray& payload) {
  id_ = frameId;
  originalId_ = originalId;
  LookUpDescriptions();
  flags_ = 0;
  readVersion_ = 2;
  readable_ = true;
  stored_.clear();
  ReadFields(payload);
  readed_ = true;
  changed_ = false;
}

QByteArray TTag::Header(qint64 payloadSize, std::uint16_t flags) const {
  QByteArray header = id_.leftJustified(4, ' ', true);
  header += writeVersion_ >= 4 ? SyncsafeEncode(static_cast<std::uint32_t>(payloadSize), 4)
                               : BigEndianBytes(static_cast<std::uint32_t>(payloadSize), 4);
  header += static_cast<char>(flags >> 8);
  header += static_cast<char>(flags & 0xFF);
  return header;
}

QByteArray TTag::Render() const {
  const qint64 limit = writeVersion_ >= 4 ? 0x0FFFFFFF : 0x7FFFFFFF;
  const bool sameLayout = readVersion_ == writeVersion_ && readVersion_ >= 3;
  QByteArray payload;
  std::uint16_t flags = 0;
  // An unreadable frame can only be copied as stored, so it survives only when read and written in
  // the same version 3 or 4 layout.
  if ((!changed_ || !readable_) && sameLayout) {
    payload = stored_;
    flags = flags_;
  } else if (!readable_) {
    return {};  // encrypted data cannot be carried into another version's layout
  } else {
    payload = WriteFields();
    // A frame that was never read (readVersion_ 0) keeps its status flags, since both versions
    // then match.
    flags = StatusFlagsFor(flags_, readVersion_ == 0 ? writeVersion_ : readVersion_, writeVersion_);
  }
  // An empty payload, or one beyond the size field's range (28 bits when syncsafe), is not
  // written.
  if (payload.isEmpty() || payload.size() > limit) return {};
  return Header(payload.size(), flags) + payload;
}

bool TTag::WriteTag(core::ByteStream& stream) const {
  const QByteArray bytes = Render();
  // An empty rendering writes nothing and still counts as success, so the frame is left out of the
  // tag.
  return bytes.isEmpty() || stream.Write(bytes.constData(), bytes.size());
}

TTextEncoding TEncodingTag::TakeEncoding(const QByteArray& payload) {
  // An empty payload reads as ISO-8859-1. The byte order flag is reset for ReadFields to set
  // again.
  encoding_ = payload.isEmpty() ? TTextEncoding::Iso88591 : EncodingFromByte(static_cast<std::uint8_t>(payload[0]));
  utf16BigEndian_ = false;
  return encoding_;
}

TTextEncoding TEncodingTag::ChooseEncoding(const QString& text) const { return EncodingForWrite(WriteVersion(), text); }

}  // namespace media::tags
