// The one WAV header writer and its integer PCM, read back by real peers.

#include "platform/audio/wav_header.h"
#include "tests/support/peer_tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace platform::audio;
using test_support::RunTool;

// Shifts p[3] as unsigned, so a top byte of 0x80 or more cannot reach the sign bit of int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
unsigned Le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

TEST(WavHeaderTest, FieldsForEachFormatAndSize) {
  struct Case {
    WavFormat format;
    std::optional<std::int64_t> data;
    // riff and dataField are the expected RIFF and data size fields; byteRate is rate times
    // channels times bytes per sample, for example 44100 * 2 * 2 = 176400.
    std::uint32_t riff, dataField, byteRate;
    unsigned tag, align, bits;
    std::uint32_t mask;  // extensible only
  };
  constexpr unsigned kExt = 0xFFFE;
  // The RIFF field is the data size plus 36 for a plain header and plus 60 for an extensible one.
  // For 3 odd bytes that is 3 + 60 + 1 = 64. A size of 5 << 30 bytes exceeds 32 bits.
  const Case cases[] = {
      {{44100, 2, WavSamples::Int16}, 176400, 176436, 176400, 176400, 1, 4, 16, 0},
      {{48000, 1, WavSamples::Int16}, 96000, 96036, 96000, 96000, 1, 2, 16, 0},
      {{48000, 2, WavSamples::Float32}, 0, 36, 0, 384000, 3, 8, 32, 0},
      // Deeper than 16 bits or more than two channels: WAVE_FORMAT_EXTENSIBLE.
      {{96000, 1, WavSamples::Int24}, 3, 3 + 60 + 1, 3, 288000, kExt, 3, 24, 0x4},  // odd: the pad byte counts
      {{22050, 2, WavSamples::Int24}, std::nullopt, kWavSizeUnknown, kWavSizeUnknown, 132300, kExt, 6, 24, 0x3},
      {{48000, 6, WavSamples::Int16}, 1152, 1212, 1152, 576000, kExt, 12, 16, 0x3F},
      {{48000, 8, WavSamples::Float32}, 0, 60, 0, 1536000, kExt, 32, 32, 0x63F},
      // More than the 32-bit fields hold: unknown, never wrapped.
      {{44100, 2, WavSamples::Int16}, std::int64_t(5) << 30, kWavSizeUnknown, kWavSizeUnknown, 176400, 1, 4, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.channels << " channels, " << c.format.bytesPerSample() << " bytes");
    // A nullopt size calls the sized overload with no size; both that and the oversized case
    // expect kWavSizeUnknown in both size fields.
    const auto h = WavHeader(c.format, c.data);
    const bool extensible = c.tag == kExt;
    // The header has 12 RIFF bytes, an 8-byte fmt chunk head, a 16- or 40-byte fmt body and the
    // 8-byte data chunk head, so 44 or 68 bytes.
    ASSERT_EQ(h.size(), extensible ? kWavExtensibleHeaderBytes : kWavHeaderBytes);
    EXPECT_EQ(h.size(), WavHeaderBytes(c.format));
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(h.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(h.data() + 4), c.riff);
    EXPECT_EQ(Le32(h.data() + 16), extensible ? 40u : 16u);
    EXPECT_EQ(Le16(h.data() + 20), c.tag);
    EXPECT_EQ(Le16(h.data() + 22), unsigned(c.format.channels));
    EXPECT_EQ(Le32(h.data() + 24), std::uint32_t(c.format.rate));
    EXPECT_EQ(Le32(h.data() + 28), c.byteRate);
    // Block align is channels times bytes per sample, for example 6 * 2 = 12 for six Int16
    // channels.
    EXPECT_EQ(Le16(h.data() + 32), c.align);
    EXPECT_EQ(Le16(h.data() + 34), c.bits);
    if (extensible) {
      // The extension size of 22 covers the valid-bits field, the channel mask and the 16-byte
      // subformat.
      EXPECT_EQ(Le16(h.data() + 36), 22u);
      EXPECT_EQ(Le16(h.data() + 38), c.bits) << "every bit of the container is valid";
      EXPECT_EQ(Le32(h.data() + 40), c.mask);
      // The subformat's last 14 bytes are the same in every case; only its first two bytes vary.
      static const std::uint8_t kTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
      // The subformat repeats the plain format tag: 3 for Float32 and 1 for integer samples.
      EXPECT_EQ(Le16(h.data() + 44), c.format.samples == WavSamples::Float32 ? 3u : 1u);
      EXPECT_EQ(std::memcmp(h.data() + 46, kTail, 14), 0);
    }
    // Whatever the header kind, the data chunk head fills the header's last 8 bytes.
    EXPECT_EQ(std::memcmp(h.data() + h.size() - 8, "data", 4), 0);
    EXPECT_EQ(Le32(h.data() + h.size() - 4), c.dataField);
  }
}

TEST(WavHeaderTest, PcmRoundsAndClipsNeverWraps) {
  // The inputs include values past full scale and a NaN, to check clipping and the value NaN
  // becomes.
  const float in[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -7.0f, std::nanf("")};
  std::vector<std::uint8_t> out;
  AppendPcm(in, 8, WavSamples::Int16, out);
  ASSERT_EQ(out.size(), 16u);
  // Samples scale by 32768: 0.5 gives 16384, while 1.0 and 1.5 both clip to 32767 and NaN gives 0.
  const std::int16_t expected16[] = {0, 16384, -16384, 32767, -32768, 32767, -32768, 0};
  // The little-endian pair is cast to int16 so that the high bit becomes the sign.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::int16_t(out[2 * i] | out[2 * i + 1] << 8), expected16[i]) << i;
  out.clear();
  AppendPcm(in, 8, WavSamples::Int24, out);
  ASSERT_EQ(out.size(), 24u);
  // For 24 bits the scale is 8388608, so 0.5 gives 4194304 and 1.0 clips to 8388607.
  const std::int32_t expected24[] = {0, 4194304, -4194304, 8388607, -8388608, 8388607, -8388608, 0};
  for (int i = 0; i < 8; ++i) {
    std::int32_t v = out[3 * i] | out[3 * i + 1] << 8 | out[3 * i + 2] << 16;
    // Sign-extends bit 23, for example 0xC00000 becomes -4194304.
    if (v & 0x800000) v -= 0x1000000;
    EXPECT_EQ(v, expected24[i]) << i;
  }
}

// Files of each header kind as ffprobe, sox and flac read them: flac takes
// the extensible ones without a word (a plain PCM header of 24 bits makes it
// warn "legacy WAVE file").
TEST(WavHeaderTest, PeersReadTheHeaders) {
  QTemporaryDir dir;
  struct Case {
    WavFormat format;
    bool sized;
    QString file, codec, layout;  // layout: the speakers ffprobe reads from the channel mask
  };
  // A case with sized false writes a header without a data size, giving kWavSizeUnknown size
  // fields.
  const Case cases[] = {{{96000, 1, WavSamples::Int24}, true, "mono96.wav", "pcm_s24le", "mono"},
                        // A plain PCM header names no speakers.
                        {{22050, 2, WavSamples::Int16}, false, "unknown.wav", "pcm_s16le", "unknown"},
                        {{48000, 2, WavSamples::Int24}, false, "deep.wav", "pcm_s24le", "stereo"},
                        {{44100, 6, WavSamples::Int16}, true, "surround.wav", "pcm_s16le", "5.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Each file holds half a second of frames, so 48000 frames at 96000 Hz.
    const int frames = c.format.rate / 2;
    std::vector<float> samples(std::size_t(frames * c.format.channels));
    // With amplitude 0.5 the sine peaks near 0.5, which the sox check below expects.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    std::vector<std::uint8_t> pcm;
    AppendPcm(samples.data(), samples.size(), c.format.samples, pcm);
    const auto header = c.sized ? WavHeader(c.format, std::int64_t(pcm.size())) : WavHeader(c.format);
    QFile file(dir.filePath(c.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(header.data()), qint64(header.size()));
    file.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size()));
    file.close();
    const auto probe = RunTool("ffprobe", {"-v", "error", "-show_entries",
                                           "stream=sample_rate,channels,codec_name,channel_layout", "-of",
                                           "default=nw=1", file.fileName()});
    // With -v error, ffprobe writes to stderr only on errors, so even unknown-size files must
    // parse cleanly.
    EXPECT_EQ(probe.err, "");
    EXPECT_TRUE(probe.out.contains(QString("sample_rate=%1").arg(c.format.rate))) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains(QString("channels=%1").arg(c.format.channels))) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains("codec_name=" + c.codec)) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains("channel_layout=" + c.layout)) << probe.out.toStdString();
    const auto stat = RunTool("sox", {file.fileName(), "-n", "stat"});
    // sox stat reports on stderr and counts samples across all channels, for example 22050 frames
    // * 2 channels = 44100 for unknown.wav.
    EXPECT_TRUE(stat.err.contains(QRegularExpression(QString("Samples read: +%1\n").arg(frames * c.format.channels))))
        << stat.err.toStdString();
    EXPECT_TRUE(stat.err.contains("Maximum amplitude:     0.5")) << stat.err.toStdString();
    // flac keeps every sample and warns only of the end a size of "unknown" did not give.
    const QString flac = dir.filePath(c.file + ".flac");
    const auto encoded = RunTool("flac", {"-o", flac, file.fileName()});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
    EXPECT_FALSE(encoded.err.contains("legacy WAVE")) << encoded.err.toStdString();
    if (c.sized) {
      // Only sized files must give flac no warning at all.
      EXPECT_FALSE(encoded.err.contains("WARNING")) << encoded.err.toStdString();
    }
    // metaflac prints the per-channel sample count and then the bits per sample on separate lines,
    // for example 48000 and 24 for mono96.wav.
    const auto samplesInFlac = RunTool("metaflac", {"--show-total-samples", "--show-bps", flac});
    EXPECT_EQ(samplesInFlac.out.trimmed(),
              QString("%1\n%2").arg(frames).arg(c.format.bytesPerSample() * 8));
  }
}

}  // namespace
