#pragma once
// Hand-made ASF files: a Header Object built from its objects, followed by an
// empty Data Object, so that tests can set every size, count and length.

#include <QByteArray>
#include <QList>
#include <QString>

namespace wma_tests {

QByteArray Le16(quint16 v);
QByteArray Le32(quint32 v);
QByteArray Le64(quint64 v);
// UTF-16LE of Text, without a terminating NUL.
QByteArray Utf16(const QString& text);

// GUIDs as they stand in the file.
extern const QByteArray kFilePropertiesGuid;
extern const QByteArray kStreamPropertiesGuid;
extern const QByteArray kContentDescriptionGuid;
extern const QByteArray kExtendedContentDescriptionGuid;
extern const QByteArray kHeaderExtensionGuid;
extern const QByteArray kMetadataGuid;
extern const QByteArray kMetadataLibraryGuid;
extern const QByteArray kContentEncryptionGuid;
extern const QByteArray kExtendedContentEncryptionGuid;

// GUID, 64-bit size (24 + body unless given), body.
QByteArray Object(const QByteArray& guid, const QByteArray& body, qint64 size = -1);
QByteArray FileProperties(quint64 duration100ns = 20'000'000, quint64 prerollMs = 0);
// A Stream Properties Object; Audio false gives a video stream type.
QByteArray StreamProperties(bool audio = true, quint16 channels = 2, quint32 sampleRate = 44100,
                            quint32 bytesPerSecond = 16000);
// The five texts as bytes (their lengths are the byte counts).
QByteArray ContentDescription(const QList<QByteArray>& texts);

struct Record {
  QByteArray name;  // name bytes as stored (UTF-16LE, a NUL if wanted)
  quint16 type = 0;
  QByteArray value;
  quint16 stream = 0;
  quint16 language = 0;
};
QByteArray ExtendedContent(const QList<Record>& records);
QByteArray Metadata(const QList<Record>& records, bool library);
// Reserved GUID and WORD, data size, the objects.
QByteArray HeaderExtension(const QList<QByteArray>& objects);
// The Header Object: its size, the object count (the number of objects unless given).
QByteArray Header(const QList<QByteArray>& objects, qint64 count = -1);
// Header plus a Data Object without packets.
QByteArray File(const QByteArray& header);
// A File with file properties, an audio stream and Objects.
QByteArray SimpleFile(const QList<QByteArray>& objects);

bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace wma_tests
