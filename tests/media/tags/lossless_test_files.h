#pragma once
// Byte builders and fixture makers for the FLAC, Ogg and stream-header tests.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "tests/support/peer_tools.h"

namespace lossless_tests {

// --- FLAC bytes --------------------------------------------------------------------------
QByteArray FlacStreamInfo(std::uint32_t rate, int channels, int bits, std::uint64_t samples);
QByteArray FlacBlock(int type, bool last, const QByteArray& data);
QByteArray CommentBlockData(const QByteArray& vendor, const QList<QByteArray>& entries);
// "fLaC", STREAMINFO (not last unless Blocks is empty) and the blocks as given.
QByteArray FlacFile(const QList<QByteArray>& blocks, const QByteArray& audio, std::uint64_t samples = 441000,
                    std::uint32_t rate = 44100);
// Distinct bytes standing in for audio frames.
QByteArray FakeAudio(int size);

// The metadata blocks of FLAC bytes: (type, last, data length) each, STREAMINFO first.
struct BlockInfo {
  int type = 0;
  bool last = false;
  qint64 length = 0;
};
QList<BlockInfo> FlacBlocks(const QByteArray& file, qint64 start = 0);

// --- Ogg bytes -----------------------------------------------------------------------------
QByteArray VorbisIdHeader(int channels, std::uint32_t rate, std::int32_t nominal = 128000);
QByteArray VorbisCommentPacket(const QByteArray& vendor, const QList<QByteArray>& entries);
// An Ogg Vorbis stream of the three headers and Audio packets on pages (the
// setup header a stand-in), the last page carrying FinalGranule.
QByteArray OggFile(const QByteArray& id, const QByteArray& comments, const QList<QByteArray>& audio,
                   std::uint64_t finalGranule, std::uint32_t serial = 0x1234);

// --- Tools -----------------------------------------------------------------------------------
// Runs a tool and expects exit code 0; returns its standard output.
QString MustRun(const QString& program, const QStringList& arguments);
// A FLAC file from a sox tone of Seconds; FlacArgs go to the encoder.
QString MakeFlac(const QString& dir, const QString& name, const QStringList& flacArgs = {}, int channels = 2,
                 double seconds = 1.0);
// An Ogg Vorbis file from a sox tone.
QString MakeOgg(const QString& dir, const QString& name, int channels = 2, int rate = 44100, double seconds = 1.5);
// The decoded samples of an audio file as raw 16-bit bytes, by ffmpeg.
QByteArray DecodedAudio(const QString& path);
QByteArray Md5(const QByteArray& bytes);

}  // namespace lossless_tests
