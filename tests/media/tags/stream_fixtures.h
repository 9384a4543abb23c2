#pragma once
// Audio made at test time by the real encoders (lame, ffmpeg), and what the
// peers (mutagen, ffprobe) say about a file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace stream_tests {

// Runs Program; a failure to start or a non-zero exit fails the test.
bool Run(const QString& program, const QStringList& arguments);

// A 3-second 440 Hz sine of 44.1 kHz as a WAV file in Folder.
QString SineWave(const QString& folder, int channels);

// What mutagen's `info` and ffprobe report.
struct PeerInfo {
  double mutagenSeconds = -1;
  double ffprobeSeconds = -1;
  double mutagenBitRate = -1;  // bit/s
  double ffprobeBitRate = -1;  // of the stream, bit/s
  int mutagenSampleRate = -1;
  int ffprobeSampleRate = -1;
  int mutagenChannels = -1;
  int ffprobeChannels = -1;
  int mutagenMode = -1;  // MPEG only: 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  int ffprobePackets = -1;
};
PeerInfo ReadPeers(const QString& path, bool aac);

// An APEv2 item and a tag of items as the format lays them out.
QByteArray ApeItem(const QByteArray& key, const QByteArray& value, quint32 flags = 0);
// Version 2000 with a header, or 1000 without; Count replaces the item count when >= 0.
QByteArray ApeTagBytes(const QList<QByteArray>& items, int version = 2000, int count = -1);

// A minimal ID3v2.3 tag of TotalSize bytes: one TIT2 frame and zero padding.
QByteArray Id3v2Tag(int totalSize, const QByteArray& title = "Title");

}  // namespace stream_tests
