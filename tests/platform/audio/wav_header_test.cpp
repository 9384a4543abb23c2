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

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
unsigned Le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

TEST(WavHeaderTest, FieldsForEachFormatAndSize) {
  struct Case {
    WavFormat format;
    std::optional<std::int64_t> data;
    std::uint32_t riff, dataField, byteRate;
    unsigned tag, align, bits;
  };
  const Case cases[] = {
      {{44100, 2, WavSamples::Int16}, 176400, 176436, 176400, 176400, 1, 4, 16},
      {{96000, 1, WavSamples::Int24}, 3, 3 + 36 + 1, 3, 288000, 1, 3, 24},  // odd: the pad byte counts
      {{48000, 2, WavSamples::Float32}, 0, 36, 0, 384000, 3, 8, 32},
      {{22050, 2, WavSamples::Int24}, std::nullopt, kWavSizeUnknown, kWavSizeUnknown, 132300, 1, 6, 24},
      // More than the 32-bit fields hold: unknown, never wrapped.
      {{44100, 2, WavSamples::Int16}, std::int64_t(5) << 30, kWavSizeUnknown, kWavSizeUnknown, 176400, 1, 4, 16},
  };
  for (const Case& c : cases) {
    const auto h = WavHeader(c.format, c.data);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(h.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(h.data() + 4), c.riff);
    EXPECT_EQ(Le16(h.data() + 20), c.tag);
    EXPECT_EQ(Le16(h.data() + 22), unsigned(c.format.channels));
    EXPECT_EQ(Le32(h.data() + 24), std::uint32_t(c.format.rate));
    EXPECT_EQ(Le32(h.data() + 28), c.byteRate);
    EXPECT_EQ(Le16(h.data() + 32), c.align);
    EXPECT_EQ(Le16(h.data() + 34), c.bits);
    EXPECT_EQ(Le32(h.data() + 40), c.dataField);
  }
}

TEST(WavHeaderTest, PcmRoundsAndClipsNeverWraps) {
  const float in[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -7.0f, std::nanf("")};
  std::vector<std::uint8_t> out;
  AppendPcm(in, 8, WavSamples::Int16, out);
  ASSERT_EQ(out.size(), 16u);
  const std::int16_t expected16[] = {0, 16384, -16384, 32767, -32768, 32767, -32768, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::int16_t(out[2 * i] | out[2 * i + 1] << 8), expected16[i]) << i;
  out.clear();
  AppendPcm(in, 8, WavSamples::Int24, out);
  ASSERT_EQ(out.size(), 24u);
  const std::int32_t expected24[] = {0, 4194304, -4194304, 8388607, -8388608, 8388607, -8388608, 0};
  for (int i = 0; i < 8; ++i) {
    std::int32_t v = out[3 * i] | out[3 * i + 1] << 8 | out[3 * i + 2] << 16;
    if (v & 0x800000) v -= 0x1000000;
    EXPECT_EQ(v, expected24[i]) << i;
  }
}

// A 24-bit 96 kHz mono file and a 16-bit one of unknown size, as ffprobe and sox read them.
TEST(WavHeaderTest, PeersReadTheHeaders) {
  QTemporaryDir dir;
  struct Case {
    WavFormat format;
    bool sized;
    QString file;
  };
  const Case cases[] = {{{96000, 1, WavSamples::Int24}, true, "mono96.wav"},
                        {{22050, 2, WavSamples::Int16}, false, "unknown.wav"}};
  for (const Case& c : cases) {
    const int frames = c.format.rate / 2;
    std::vector<float> samples(std::size_t(frames * c.format.channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    std::vector<std::uint8_t> pcm;
    AppendPcm(samples.data(), samples.size(), c.format.samples, pcm);
    const auto header = c.sized ? WavHeader(c.format, std::int64_t(pcm.size())) : WavHeader(c.format);
    QFile file(dir.filePath(c.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(header.data()), header.size());
    file.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size()));
    file.close();
    const auto probe = RunTool("ffprobe", {"-v", "error", "-show_entries",
                                           "stream=sample_rate,channels,bits_per_sample,codec_name", "-count_packets",
                                           "-of", "default=nw=1", file.fileName()});
    EXPECT_TRUE(probe.out.contains(QString("sample_rate=%1").arg(c.format.rate))) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.contains(QString("channels=%1").arg(c.format.channels)));
    EXPECT_TRUE(probe.out.contains(c.format.samples == WavSamples::Int24 ? "codec_name=pcm_s24le" : "pcm_s16le"));
    const auto stat = RunTool("sox", {file.fileName(), "-n", "stat"});
    EXPECT_TRUE(stat.err.contains(QRegularExpression(QString("Samples read: +%1\n").arg(frames * c.format.channels))))
        << stat.err.toStdString();
    EXPECT_TRUE(stat.err.contains("Maximum amplitude:     0.5")) << stat.err.toStdString();
  }
}

}  // namespace
