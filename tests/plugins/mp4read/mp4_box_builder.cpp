/*
 * Builds MP4 byte layouts by hand. Numbers are written big-endian and boxes are a 32-bit size and
 * a type in front of their contents. Small builders nest into one another: the sample entry goes
 * into stsd, stsd into trak, items into udta/meta/ilst, and Movie and File put ftyp, moov and mdat
 * around the result. Every size is worked out from the contents actually given, except in
 * BoxSized, whose size field says whatever it is told.
 */
#include "tests/plugins/mp4read/mp4_box_builder.h"

#include <cstring>

namespace mp4_boxes {

QByteArray U16(std::uint16_t v) {
  // High byte first: 0x1234 gives the bytes 12 34.
  const char bytes[] = {char(v >> 8), char(v)};
  return QByteArray(bytes, 2);
}

QByteArray U32(std::uint32_t v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

// The high 32 bits come first, then the low 32 bits.
QByteArray U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v >> 32)) + U32(static_cast<std::uint32_t>(v)); }

QByteArray BoxSized(std::uint32_t size, const char* type, const QByteArray& contents) {
  // Only the first four characters of type are used, so each type must have at least four.
  return U32(size) + QByteArray(type, 4) + contents;
}

QByteArray Box(const char* type, const QByteArray& contents) {
  // The size counts the 8 header bytes: "free" with contents "abcd" gets size 12.
  return BoxSized(static_cast<std::uint32_t>(8 + contents.size()), type, contents);
}

QByteArray FullBox(const char* type, std::uint8_t version, const QByteArray& contents) {
  // The version goes in the top byte of the 32-bit word, leaving the 24 flag bits zero.
  return Box(type, U32(static_cast<std::uint32_t>(version) << 24) + contents);
}

QByteArray LargeBox(const char* type, const QByteArray& contents) {
  // A size field of 1 means the real size follows as 64 bits, and that size counts the whole
  // 16-byte header.
  return U32(1) + QByteArray(type, 4) + U64(static_cast<std::uint64_t>(16 + contents.size())) + contents;
}

QByteArray Join(std::initializer_list<QByteArray> parts) {
  QByteArray out;
  for (const QByteArray& part : parts) out += part;
  return out;
}

// ---- the stream ----------------------------------------------------------------------

QByteArray Mp4a(std::uint16_t entryChannels, std::uint32_t sampleRate, std::uint32_t averageBitRate,
                int configChannels) {
  // AudioSpecificConfig: AAC-LC (2), 44.1 kHz (index 4), the channel configuration.
  const std::uint16_t config = static_cast<std::uint16_t>(2 << 11 | 4 << 7 | (configChannels & 15) << 3);
  // The decoder bytes come to 17, and like the other descriptor lengths here, their count is
  // written in a single byte.
  const QByteArray decoder = QByteArray("\x40\x15\0\0\0", 5) + U32(averageBitRate) + U32(averageBitRate) +
                             QByteArray("\x05\x02", 2) + U16(config);
  const QByteArray es = U16(1) + QByteArray(1, '\0') + QByteArray(1, '\x04') + QByteArray(1, char(decoder.size())) +
                        decoder + QByteArray("\x06\x01\x02", 3);
  const QByteArray esds = FullBox("esds", 0, QByteArray(1, '\x03') + QByteArray(1, char(es.size())) + es);
  // The six reserved bytes and data reference index 1 come first, then eight zero bytes and the
  // channel count. The sample rate goes into the upper 16 bits of a 16.16 fixed-point field, so
  // 44100 is written as 44100 << 16.
  const QByteArray entry = QByteArray(6, '\0') + U16(1) + QByteArray(8, '\0') + U16(entryChannels) + U16(16) +
                           U16(0) + U16(0) + U32(sampleRate << 16);
  return Box("mp4a", entry + esds);
}

// The leading U32(1) is the entry count for the single entry given.
QByteArray Stsd(const QByteArray& entry) { return FullBox("stsd", 0, U32(1) + entry); }

QByteArray Mdhd(std::uint32_t timeScale, std::uint64_t duration, std::uint8_t version) {
  // Version 1 widens the creation and modification times and the duration to 64 bits. Version 0
  // keeps them at 32 bits, cutting a longer duration down to its low 32 bits.
  if (version == 1) return FullBox("mdhd", 1, U64(0) + U64(0) + U32(timeScale) + U64(duration) + U32(0));
  return FullBox("mdhd", 0, U32(0) + U32(0) + U32(timeScale) + U32(static_cast<std::uint32_t>(duration)) + U32(0));
}

QByteArray Mvhd(std::uint32_t timeScale, std::uint32_t duration) {
  // The 80 zero bytes fill the header's remaining fields after the duration.
  return FullBox("mvhd", 0, U32(0) + U32(0) + U32(timeScale) + U32(duration) + QByteArray(80, '\0'));
}

QByteArray Hdlr(const char* handler) {
  // Twelve reserved zero bytes and the zero that ends an empty name make up the 13 bytes after the
  // handler type.
  return FullBox("hdlr", 0, U32(0) + QByteArray(handler, 4) + QByteArray(13, '\0'));
}

QByteArray Trak(const QByteArray& entry, std::uint32_t timeScale, std::uint64_t duration, const char* handler,
                std::uint8_t mdhdVersion) {
  return Box("trak", Box("mdia", Mdhd(timeScale, duration, mdhdVersion) + Hdlr(handler) +
                                     Box("minf", Box("stbl", Stsd(entry)))));
}

// ---- the items -----------------------------------------------------------------------

QByteArray Data(const QByteArray& payload, std::uint32_t type) { return Box("data", U32(type) + U32(0) + payload); }

QByteArray Item(const char* type, std::initializer_list<QByteArray> data) { return Box(type, Join(data)); }

QByteArray FreeForm(const QByteArray& owner, const QByteArray& name, std::initializer_list<QByteArray> data) {
  // Mean and name are full boxes, so each gets four zero bytes of version and flags before its
  // text.
  return Box("----", FullBox("mean", 0, owner) + FullBox("name", 0, name) + Join(data));
}

QByteArray Udta(const QByteArray& items, bool fullMeta) {
  const QByteArray inner = Hdlr("mdir") + Box("ilst", items);
  return Box("udta", fullMeta ? FullBox("meta", 0, inner) : Box("meta", inner));
}

QByteArray Movie(const QByteArray& moovContents, const QByteArray& mdat, bool movieLast) {
  const QByteArray ftyp = Box("ftyp", QByteArray("M4A \0\0\0\0", 8));
  const QByteArray moov = Box("moov", moovContents);
  const QByteArray media = Box("mdat", mdat);
  // With movieLast, the moov follows the media data, so a reader must skip mdat to find it.
  return movieLast ? ftyp + media + moov : ftyp + moov + media;
}

QByteArray File(const QByteArray& items, const QByteArray& entry) {
  // The movie's time scale of 1000 with a duration of 2000 gives 2 seconds, the same length as
  // Trak's default of 88200 samples at 44100.
  return Movie(Mvhd(1000, 2000) + Trak(entry) + Udta(items));
}

}  // namespace mp4_boxes
