/*
 * Builds ASF-style file images in memory for the WMA tests. Little-endian encoders feed Object,
 * which puts a 16-byte identifier and a 64-bit size in front of each body. Each builder lays out
 * one kind of object's body. Header joins the objects and counts them, and File adds a data part
 * with no packets. Object's size and Header's count are worked out when negative, and otherwise
 * written exactly as given, which lets a test write sizes or counts that disagree with the bytes.
 */
#include "tests/platform/wma/asf_builder.h"

#include <QFile>

namespace wma_tests {

namespace {

// Byte i holds bits 8i to 8i+7, lowest first: 0x1234 with width 2 gives 34 12.
QByteArray Little(quint64 v, int width) {
  QByteArray out(width, '\0');
  for (int i = 0; i < width; ++i) out[i] = static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

const QByteArray kHeaderGuid = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
const QByteArray kDataGuid = QByteArray::fromHex("3626B2758E66CF11A6D900AA0062CE6C");
const QByteArray kAudioMediaGuid = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B");
const QByteArray kVideoMediaGuid = QByteArray::fromHex("C0EFBC3B4D5BCF11A8FD00805F5C442B");
const QByteArray kReservedGuid = QByteArray::fromHex("11D2D3ABBAA9CF118EE600C00C205365");

}  // namespace

// Unlike the identifiers above, these are outside the unnamed namespace, so tests can refer to
// them.
const QByteArray kFilePropertiesGuid = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
const QByteArray kStreamPropertiesGuid = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365");
const QByteArray kContentDescriptionGuid = QByteArray::fromHex("3326B2758E66CF11A6D900AA0062CE6C");
const QByteArray kExtendedContentDescriptionGuid = QByteArray::fromHex("40A4D0D207E3D21197F000A0C95EA850");
const QByteArray kHeaderExtensionGuid = QByteArray::fromHex("B503BF5F2EA9CF118EE300C00C205365");
const QByteArray kMetadataGuid = QByteArray::fromHex("EACBF8C5AF5B77488467AA8C44FA4CCA");
const QByteArray kMetadataLibraryGuid = QByteArray::fromHex("941C23449894D149A1411D134E457054");
const QByteArray kContentEncryptionGuid = QByteArray::fromHex("FBB3112223BDD211B4B700A0C955FC6E");
const QByteArray kExtendedContentEncryptionGuid = QByteArray::fromHex("14E68A292226174CB935DAE07EE9289C");

QByteArray Le16(quint16 v) { return Little(v, 2); }
QByteArray Le32(quint32 v) { return Little(v, 4); }
QByteArray Le64(quint64 v) { return Little(v, 8); }

// Each UTF-16 code unit is written low byte first, with no terminator and no byte-order mark: "ab"
// gives 61 00 62 00.
QByteArray Utf16(const QString& text) {
  QByteArray out;
  for (const QChar c : text) out += Le16(c.unicode());
  return out;
}

// The computed size counts the 16-byte identifier and the 8-byte size field: a 10-byte body gives
// 34.
QByteArray Object(const QByteArray& guid, const QByteArray& body, qint64 size) {
  return guid + Le64(size >= 0 ? static_cast<quint64>(size) : static_cast<quint64>(24 + body.size())) + body;
}

// The body comes to 80 bytes (16 + 3×8 + 3×8 + 4×4), so the object is 104 bytes. The duration
// fills two fields.
QByteArray FileProperties(quint64 duration100ns, quint64 prerollMs) {
  QByteArray body = QByteArray(16, '\x01') + Le64(0) + Le64(0) + Le64(0);  // file ID, size, date, packets
  body += Le64(duration100ns) + Le64(duration100ns) + Le64(prerollMs);
  body += Le32(2) + Le32(3200) + Le32(3200) + Le32(128000);  // flags, packet sizes, maximum bit rate
  return Object(kFilePropertiesGuid, body);
}

// The format part is 28 bytes, so the body is 54 + 28 = 82 bytes and the object 106. The audio
// flag only chooses which identifier opens the body.
QByteArray StreamProperties(bool audio, quint16 channels, quint32 sampleRate, quint32 bytesPerSecond) {
  // WAVEFORMATEX of WMA 2.
  const QByteArray format = Le16(0x0161) + Le16(channels) + Le32(sampleRate) + Le32(bytesPerSecond) + Le16(2973) +
                            Le16(16) + Le16(10) + QByteArray(10, '\0');
  QByteArray body = (audio ? kAudioMediaGuid : kVideoMediaGuid) + QByteArray(16, '\0') + Le64(0);
  body += Le32(static_cast<quint32>(format.size())) + Le32(0) + Le16(1) + Le32(0) + format;
  return Object(kStreamPropertiesGuid, body);
}

// All 16-bit lengths come first, then the texts in the same order. The texts are taken as raw
// bytes, so the caller adds any UTF-16 encoding or terminators.
QByteArray ContentDescription(const QList<QByteArray>& texts) {
  QByteArray lengths, data;
  for (const QByteArray& text : texts) {
    lengths += Le16(static_cast<quint16>(text.size()));
    data += text;
  }
  return Object(kContentDescriptionGuid, lengths + data);
}

// Each record is name length, name, type, then a 16-bit value length and the value. Lengths above
// 65535 are cut to 16 bits.
QByteArray ExtendedContent(const QList<Record>& records) {
  QByteArray body = Le16(static_cast<quint16>(records.size()));
  for (const Record& r : records) {
    body += Le16(static_cast<quint16>(r.name.size())) + r.name + Le16(r.type);
    body += Le16(static_cast<quint16>(r.value.size())) + r.value;
  }
  return Object(kExtendedContentDescriptionGuid, body);
}

// This layout differs from ExtendedContent: the value length is 32-bit, and the name and value
// come after all the fixed fields. The library flag only chooses the identifier.
QByteArray Metadata(const QList<Record>& records, bool library) {
  QByteArray body = Le16(static_cast<quint16>(records.size()));
  for (const Record& r : records) {
    body += Le16(r.language) + Le16(r.stream) + Le16(static_cast<quint16>(r.name.size())) + Le16(r.type);
    body += Le32(static_cast<quint32>(r.value.size())) + r.name + r.value;
  }
  return Object(library ? kMetadataLibraryGuid : kMetadataGuid, body);
}

// The nested objects follow a fixed 22-byte prefix. With no objects, the whole object is 46 bytes.
QByteArray HeaderExtension(const QList<QByteArray>& objects) {
  const QByteArray data = objects.join();
  return Object(kHeaderExtensionGuid, kReservedGuid + Le16(6) + Le32(static_cast<quint32>(data.size())) + data);
}

// The header's size is always computed: 16-byte identifier, 8-byte size, 4-byte count and 2 more
// bytes make the 30. Only the count can be given.
QByteArray Header(const QList<QByteArray>& objects, qint64 count) {
  const QByteArray data = objects.join();
  const quint32 n = count >= 0 ? static_cast<quint32>(count) : static_cast<quint32>(objects.size());
  return kHeaderGuid + Le64(static_cast<quint64>(30 + data.size())) + Le32(n) + QByteArray("\x01\x02", 2) + data;
}

QByteArray File(const QByteArray& header) {
  // File ID, no packets, reserved.
  return header + kDataGuid + Le64(50) + QByteArray(16, '\x01') + Le64(0) + QByteArray("\x01\x01", 2);
}

// The two property objects come first, built with their default arguments, followed by the
// caller's objects; the count is taken from the list.
QByteArray SimpleFile(const QList<QByteArray>& objects) {
  return File(Header(QList<QByteArray>{FileProperties(), StreamProperties()} + objects));
}

// Any existing file is truncated. The result is true only when the file opened and every byte was
// written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace wma_tests
