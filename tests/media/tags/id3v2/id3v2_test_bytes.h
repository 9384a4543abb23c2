#pragma once
// Byte builders for hand-made ID3v2 fixtures.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace id3v2_tests {

QByteArray Syncsafe(quint32 value);
QByteArray BigEndian(quint32 value);
// A frame of a version 3 (plain size) or version 4 (syncsafe size) tag.
QByteArray Frame(int major, const QByteArray& id, const QByteArray& payload, quint16 flags = 0);
// A version 2.2 frame: 3-character ID and 24-bit size.
QByteArray Frame22(const QByteArray& id, const QByteArray& payload);
// "ID3", version, flags, syncsafe size of Body + Padding zero bytes.
QByteArray Tag(int major, const QByteArray& body, int padding = 0, quint8 flags = 0);
// Text payloads: encoding byte 0 with Latin-1 bytes, 1 with FF FE and UTF-16LE.
QByteArray Latin1Text(const QString& text);
QByteArray Utf16Text(const QString& text);
QByteArray Utf16LE(const QString& text);  // units only, no mark
// Unsynchronises: FF followed by 00 or a byte of E0 and above gets a 00 after it.
QByteArray Unsynchronise(const QByteArray& data);

}  // namespace id3v2_tests
