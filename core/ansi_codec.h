#pragma once
// The "ANSI" code page of tags, CD look-ups and CDDB records: Windows-1252.
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value, so every byte round-trips.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace core {

QString AnsiToText(QByteArrayView bytes);
// Characters outside Windows-1252 become "?" (one per character, surrogate pairs included).
QByteArray TextToAnsi(const QString& text);
// True when every character of Text has a Windows-1252 byte.
bool FitsAnsi(const QString& text);

}  // namespace core
