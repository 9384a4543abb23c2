/*
 * Builds FLAC and Ogg Vorbis bytes by hand and makes real files with external tools. `FlacFile`
 * joins a `FlacStreamInfo` block with blocks from `FlacBlock`, and `FlacBlocks` parses those block
 * headers back. `OggFile` paginates the Vorbis header packets and audio through `PaginatePackets`.
 * `MakeFlac`, `MakeOgg` and `DecodedAudio` run sox, flac, oggenc and ffmpeg through `MustRun`,
 * which records a test failure without stopping.
 */
#include "tests/media/tags/lossless_test_files.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include "media/tags/vorbis/ogg_pages.h"
#include "media/tags/vorbis/vorbis_comments.h"

namespace lossless_tests {

// Min and max block size are both 4096 and the frame sizes and MD5 stay zero. The 64-bit word at
// offset 10 packs rate (20 bits), channels-1 (3), bits-1 (5) and samples (36 bits): 44100 Hz
// stereo 16-bit stores 1 and 15 in the middle fields. Sample counts above 2^36-1 are masked.
QByteArray FlacStreamInfo(std::uint32_t rate, int channels, int bits, std::uint64_t samples) {
  QByteArray info(34, '\0');
  qToBigEndian<quint16>(4096, info.data());
  qToBigEndian<quint16>(4096, info.data() + 2);
  const quint64 packed =
      (quint64(rate) << 44) | (quint64(channels - 1) << 41) | (quint64(bits - 1) << 36) | (samples & 0xFFFFFFFFFull);
  qToBigEndian<quint64>(packed, info.data() + 10);
  return info;
}

// The header byte carries the last-block flag in its top bit and the type below it, followed by a
// 24-bit big-endian length.
QByteArray FlacBlock(int type, bool last, const QByteArray& data) {
  QByteArray out(4, '\0');
  out[0] = static_cast<char>((last ? 0x80 : 0) | type);
  out[1] = static_cast<char>(data.size() >> 16);
  out[2] = static_cast<char>(data.size() >> 8);
  out[3] = static_cast<char>(data.size());
  return out + data;
}

QByteArray CommentBlockData(const QByteArray& vendor, const QList<QByteArray>& entries) {
  return media::tags::BuildVorbisComments({vendor, entries});
}

// Stereo 16-bit is fixed. `STREAMINFO` is marked last only when no blocks follow, so callers set
// the last flag on their own final block.
QByteArray FlacFile(const QList<QByteArray>& blocks, const QByteArray& audio, std::uint64_t samples,
                    std::uint32_t rate) {
  QByteArray out = "fLaC" + FlacBlock(0, blocks.isEmpty(), FlacStreamInfo(rate, 2, 16, samples));
  for (const QByteArray& block : blocks) out += block;
  return out + audio;
}

// Needs a size of at least 2. After the two fixed leading bytes, each byte follows a
// position-dependent pattern, so a shifted or truncated copy no longer matches.
QByteArray FakeAudio(int size) {
  QByteArray audio(size, '\0');
  audio[0] = '\xFF';
  audio[1] = '\xF8';
  for (int i = 2; i < size; ++i) audio[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return audio;
}

// Skips the 4-byte marker at `start`. The loop stops at a block flagged last, or when a 4-byte
// header no longer fits. A block's length is taken as stored and is not checked against the
// remaining bytes.
QList<BlockInfo> FlacBlocks(const QByteArray& file, qint64 start) {
  QList<BlockInfo> blocks;
  qint64 pos = start + 4;
  for (;;) {
    if (pos + 4 > file.size()) break;
    BlockInfo b;
    b.type = quint8(file[pos]) & 0x7F;
    b.last = quint8(file[pos]) & 0x80;
    b.length = (qint64(quint8(file[pos + 1])) << 16) | (quint8(file[pos + 2]) << 8) | quint8(file[pos + 3]);
    blocks.append(b);
    pos += 4 + b.length;
    if (b.last) break;
  }
  return blocks;
}

// Makes a 30-byte header: channels at offset 11, little-endian rate at 12 and nominal bitrate at
// 20. The fields at 16 and 24 stay zero, and byte 29 is set to 1.
QByteArray VorbisIdHeader(int channels, std::uint32_t rate, std::int32_t nominal) {
  QByteArray id("\x01vorbis", 7);
  id.append(QByteArray(23, '\0'));
  id[11] = static_cast<char>(channels);
  qToLittleEndian<quint32>(rate, id.data() + 12);
  qToLittleEndian<qint32>(nominal, id.data() + 20);
  id[28] = static_cast<char>(0xB8);
  id[29] = 1;
  return id;
}

// The packet is a type byte with "vorbis", the comment data, then a trailing 1 byte.
QByteArray VorbisCommentPacket(const QByteArray& vendor, const QList<QByteArray>& entries) {
  return QByteArray("\x03vorbis", 7) + CommentBlockData(vendor, entries) + '\x01';
}

// The id packet starts at sequence 0 and its first page is flagged first. The comment and setup
// packets continue from sequence 1, assuming the id packet took one page. Each audio packet gets
// its own pages with a granule of `finalGranule*(i+1)/count`; 88200 over three packets gives
// 29400, 58800 and 88200.
QByteArray OggFile(const QByteArray& id, const QByteArray& comments, const QList<QByteArray>& audio,
                   std::uint64_t finalGranule, std::uint32_t serial) {
  using media::tags::OggPage;
  QList<OggPage> pages = media::tags::PaginatePackets({id}, serial, 0);
  pages[0].flags |= OggPage::kFirst;
  QByteArray setup("\x05vorbis", 7);
  setup.append(QByteArray(40, '\x55'));
  pages += media::tags::PaginatePackets({comments, setup}, serial, 1);
  std::uint32_t sequence = pages.last().sequence + 1;
  for (qsizetype i = 0; i < audio.size(); ++i) {
    QList<OggPage> more =
        media::tags::PaginatePackets({audio[i]}, serial, sequence, finalGranule * (i + 1) / audio.size());
    sequence = more.last().sequence + 1;
    pages += more;
  }
  pages.last().flags |= OggPage::kLast;
  QByteArray out;
  for (const OggPage& page : pages) out += page.Serialize();
  return out;
}

// Failures are recorded with the command and stderr, but the test goes on and stdout is returned
// anyway.
QString MustRun(const QString& program, const QStringList& arguments) {
  const test_support::ToolResult run = test_support::RunTool(program, arguments);
  EXPECT_TRUE(run.started) << qPrintable(run.err);
  EXPECT_EQ(run.exitCode, 0) << qPrintable(program + u' ' + arguments.join(u' ') + u'\n' + run.err);
  return run.out;
}

// sox writes a 440 Hz sine at 44100 Hz, 16-bit, to a temporary WAV. `flac` then encodes it
// silently, overwriting any earlier file, with `flacArgs` placed before the input. The WAV is
// deleted and the path is returned even if a tool failed.
QString MakeFlac(const QString& dir, const QString& name, const QStringList& flacArgs, int channels, double seconds) {
  const QString wav = dir + u'/' + name + QStringLiteral(".wav");
  const QString flac = dir + u'/' + name + QStringLiteral(".flac");
  MustRun(QStringLiteral("sox"),
          {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"),
           QStringLiteral("16"), QStringLiteral("-c"), QString::number(channels), wav, QStringLiteral("synth"),
           QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
  MustRun(QStringLiteral("flac"), QStringList{QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), flac} +
                                      flacArgs + QStringList{wav});
  QFile::remove(wav);
  return flac;
}

QString MakeOgg(const QString& dir, const QString& name, int channels, int rate, double seconds) {
  const QString wav = dir + u'/' + name + QStringLiteral(".wav");
  const QString ogg = dir + u'/' + name + QStringLiteral(".ogg");
  MustRun(QStringLiteral("sox"),
          {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"),
           QStringLiteral("16"), QStringLiteral("-c"), QString::number(channels), wav, QStringLiteral("synth"),
           QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
  // oggenc runs quietly on the WAV, and the WAV is removed afterwards.
  MustRun(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), ogg, wav});
  QFile::remove(wav);
  return ogg;
}

// ffmpeg writes signed 16-bit little-endian samples, overwriting any earlier raw file. An
// unreadable output gives an empty array, and the raw file is always removed.
QByteArray DecodedAudio(const QString& path) {
  const QString raw = path + QStringLiteral(".raw");
  MustRun(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                     QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("s16le"), raw});
  QFile file(raw);
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  QFile::remove(raw);
  return bytes;
}

// Returns lowercase hex text, so hashes compare as plain strings in expectations.
QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

}  // namespace lossless_tests
