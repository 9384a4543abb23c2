#pragma once
// CD images made at test time: sox tones (of any length, not whole sectors)
// padded to sectors in one ".bin", with a cue sheet written by hand. Data
// tracks are MODE1/2352 sectors (sync, header, zero user data).

#include <QByteArray>
#include <QList>
#include <QString>

namespace test_support {

// Raw 44,100 Hz stereo 16-bit little-endian PCM of a sine tone made by sox;
// empty when sox fails.
QByteArray SoxTone(double seconds, double frequency, double volume = 0.5);
// A rising sweep (300 to 3,000 Hz) on the left and a 500 Hz tone on the
// right: unlike a tone it lines up with a copy of itself at one offset only,
// and a swap of the channels shows.
QByteArray SoxSweep(double seconds, double volume = 0.5);

struct CdImageTrack {
  bool audio = true;
  QByteArray pcm;        // audio: the source, any length
  int dataSectors = 0;   // data: its length in sectors
};

struct CdImage {
  QString cue;
  QString bin;
  QList<QByteArray> padded;  // each track's bytes as the bin holds them (whole sectors)
  QList<int> sectors;        // each track's length in sectors
  QList<int> starts;         // each track's first sector
};

// Writes Folder/Name.bin and Folder/Name.cue.
CdImage WriteCdImage(const QString& folder, const QString& name, const QList<CdImageTrack>& tracks);

// MD5 of Bytes as lower-case hexadecimal.
QString Md5Hex(const QByteArray& bytes);

}  // namespace test_support
