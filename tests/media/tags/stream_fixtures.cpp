/*
 * Builds inputs for the stream tests: WAV sources made by ffmpeg, peer readings from mutagen and
 * ffprobe, and APEv2 and ID3v2 tags laid out byte by byte. Run wraps a tool call in gtest
 * expectations, and SineWave uses it. ReadPeers runs one Python script and one ffprobe query and
 * fills a PeerInfo whose fields default to -1. ApeTagBytes joins ApeItem output and adds the
 * header and footer blocks, and Word supplies the little-endian 32-bit fields both of them use.
 */
#include "tests/media/tags/stream_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include "tests/support/peer_tools.h"

namespace stream_tests {

namespace {
// Four bytes, least significant first, the order APEv2 uses for its numbers: 48 becomes 30 00 00
// 00.
QByteArray Word(quint32 value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// argv[2] chooses the AAC or the MP3 parser; mode is read with getattr and defaults to -1 when the
// info object has no such attribute.
const QString kMutagenInfo = QStringLiteral(R"(
import json, sys
import mutagen.aac, mutagen.mp3
path, kind = sys.argv[1], sys.argv[2]
info = (mutagen.aac.AAC(path) if kind == 'aac' else mutagen.mp3.MP3(path)).info
print(json.dumps({'length': info.length, 'bitrate': info.bitrate, 'sample_rate': info.sample_rate,
                  'channels': info.channels, 'mode': getattr(info, 'mode', -1)}))
)");
}  // namespace

bool Run(const QString& program, const QStringList& arguments) {
  const test_support::ToolResult run = test_support::RunTool(program, arguments);
  EXPECT_TRUE(run.started) << qPrintable(run.err);
  // The failure message carries the full command line and its error output.
  EXPECT_EQ(run.exitCode, 0) << qPrintable(program + u' ' + arguments.join(u' ') + u'\n' + run.err);
  // The result is returned as well as checked, so a caller can stop early.
  return run.started && run.exitCode == 0;
}

QString SineWave(const QString& folder, int channels) {
  const QString path = QDir(folder).filePath(QStringLiteral("sine%1.wav").arg(channels));
  // Cached by channel count in Folder: an existing sine<channels>.wav is reused without running
  // ffmpeg.
  if (!QFile::exists(path))
    Run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3",
                                   "-ac", QString::number(channels), path});
  return path;
}

PeerInfo ReadPeers(const QString& path, bool aac) {
  PeerInfo peers;
  const test_support::ToolResult mutagen =
      test_support::RunPython(kMutagenInfo, {path, aac ? QStringLiteral("aac") : QStringLiteral("mp3")});
  EXPECT_EQ(mutagen.exitCode, 0) << qPrintable(mutagen.err);
  const QJsonObject m = QJsonDocument::fromJson(mutagen.out.toUtf8()).object();
  peers.mutagenSeconds = m.value("length").toDouble(-1);
  peers.mutagenBitRate = m.value("bitrate").toDouble(-1);
  peers.mutagenSampleRate = m.value("sample_rate").toInt(-1);
  peers.mutagenChannels = m.value("channels").toInt(-1);
  peers.mutagenMode = m.value("mode").toInt(-1);

  const test_support::ToolResult probe = test_support::RunTool(
      QStringLiteral("ffprobe"), {"-v", "error", "-count_packets", "-show_entries",
                                  "format=duration:stream=sample_rate,channels,bit_rate,nb_read_packets", "-of", "json", path});
  EXPECT_EQ(probe.exitCode, 0) << qPrintable(probe.err);
  const QJsonObject p = QJsonDocument::fromJson(probe.out.toUtf8()).object();
  const QJsonObject stream = p.value("streams").toArray().at(0).toObject();
  // ffprobe prints duration, bit rate, sample rate and packet count as JSON strings, hence
  // toString before converting, and a missing one becomes 0 rather than -1. Channels is a JSON
  // number.
  peers.ffprobeSeconds = p.value("format").toObject().value("duration").toString().toDouble();
  peers.ffprobeBitRate = stream.value("bit_rate").toString().toDouble();
  peers.ffprobeSampleRate = stream.value("sample_rate").toString().toInt();
  peers.ffprobeChannels = stream.value("channels").toInt(-1);
  peers.ffprobePackets = stream.value("nb_read_packets").toString().toInt();
  return peers;
}

QByteArray ApeItem(const QByteArray& key, const QByteArray& value, quint32 flags) {
  // The layout is value size, flags, key, a zero byte, then the value. ApeItem("Title", "Hi")
  // takes 4 + 4 + 5 + 1 + 2 = 16 bytes.
  return Word(static_cast<quint32>(value.size())) + Word(flags) + key + '\0' + value;
}

QByteArray ApeTagBytes(const QList<QByteArray>& items, int version, int count) {
  QByteArray body;
  for (const QByteArray& item : items) body += item;
  // The size field counts the items plus the 32-byte footer, but not the header.
  const quint32 size = static_cast<quint32>(body.size() + 32);
  const quint32 n = static_cast<quint32>(count >= 0 ? count : items.size());
  // Each block is 32 bytes: the 8-byte preamble, then version, size, count and flags, then 8 zero
  // bytes. The header and the footer differ only in their flags.
  const auto block = [&](quint32 flags) {
    return QByteArray("APETAGEX") + Word(static_cast<quint32>(version)) + Word(size) + Word(n) + Word(flags) +
           QByteArray(8, '\0');
  };
  // Version 1000 has a footer only. Worked: one 16-byte item gives a size of 48, so the tag is 48
  // bytes in all for version 1000 and 80 for version 2000.
  if (version == 1000) return body + block(0);
  return block(0xA0000000u) + body + block(0x80000000u);
}

QByteArray Id3v2Tag(int totalSize, const QByteArray& title) {
  // A frame header of ID, size and flags, then a zero encoding byte and the title. The size counts
  // the encoding byte, so "Title" gives a size of 6 and a 16-byte frame.
  QByteArray frame = "TIT2" + QByteArray(4, '\0') + QByteArray(2, '\0') + '\0' + title;
  // ID3v2.3 frame sizes are plain big-endian 32-bit numbers.
  qToBigEndian(static_cast<quint32>(title.size() + 1), frame.data() + 4);
  const int body = totalSize - 10;
  QByteArray tag = QByteArray("ID3\x03\x00\x00", 6) + QByteArray(4, '\0');
  // The tag size is syncsafe: four 7-bit groups, most significant first. Worked: totalSize 1034
  // leaves a body of 1024, written as 00 00 08 00.
  for (int i = 0; i < 4; ++i) tag[6 + i] = static_cast<char>((body >> (7 * (3 - i))) & 0x7F);
  tag += frame;
  // Zero padding fills the body up to totalSize, which must leave room for the 10-byte header and
  // the frame.
  tag += QByteArray(body - frame.size(), '\0');
  return tag;
}

}  // namespace stream_tests
