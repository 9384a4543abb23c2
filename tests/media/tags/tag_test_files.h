#pragma once
// Byte builders and file helpers shared by the tag tests.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tag_tests {

// Stand-in audio: silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz), so
// peers that insist on real audio accept the file; each frame starts with a
// different byte so a shifted copy is told from the original.
QByteArray AudioStandIn(int frames = 12);

// A 128-byte record: "TAG", zeros, and each piece's bytes at its offset.
QByteArray Record(const QList<QPair<int, QByteArray>>& pieces);

// A Lyrics3 v2 block of the fields (ID, data) with its size and end marker;
// SizeField replaces the computed 6 digits when it is not empty.
QByteArray Lyrics3Block(const QList<QPair<QByteArray, QByteArray>>& fields, const QByteArray& sizeField = {});

bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// How often Needle occurs in Haystack.
int CountOf(const QByteArray& haystack, const QByteArray& needle);

}  // namespace tag_tests
