// Burning into the image drive, read back by the peers: cd-info lists the
// tracks, cd-paranoia's PCM equals CD-format sources to the byte and
// resampled ones by count and signal-to-noise ratio; refusals come before
// the first sector and leave no file behind.

#include "platform/burn/audio_burner.h"
#include "platform/burn/image_drive.h"
#include "platform/burn/pcm_wav.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform::burn;
using test_support::RunTool;

// A sox tone of Frames frames (never whole sectors in these tests).
QString Tone(const QString& path, int rate, int channels, int bits, std::int64_t frames, int hz) {
  // The rate and channels given to the null input: synth counts its samples there.
  const auto r = RunTool("sox", {"-r", QString::number(rate), "-c", QString::number(channels), "-n", "-b",
                                 QString::number(bits), path, "synth", QString::number(frames) + "s", "sine",
                                 QString::number(hz), "vol", "0.5"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return path;
}

// The file's samples as CD audio PCM (sox does the conversion for the reference).
QByteArray RawPcm(const QString& wav, const QString& raw) {
  const auto r = RunTool("sox", {wav, "-t", "raw", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", raw});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return test_support::ReadFileBytes(raw);
}

QByteArray PadToSectors(QByteArray pcm) {
  pcm.append(QByteArray(int((kSectorBytes - pcm.size() % kSectorBytes) % kSectorBytes), '\0'));
  return pcm;
}

QByteArray Paranoia(const QString& cue, int track, const QString& out) {
  const auto r = RunTool("cd-paranoia", {"-d", cue, "-r", QString::number(track), out});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return test_support::ReadFileBytes(out);
}

// The signal-to-noise ratio of Got against Reference (16-bit samples), at
// the best lag within a few frames: resamplers may differ by a delay.
double SnrDb(const QByteArray& got, const QByteArray& reference, int frames) {
  const auto* a = reinterpret_cast<const std::int16_t*>(got.constData());
  const auto* b = reinterpret_cast<const std::int16_t*>(reference.constData());
  const int n = std::min<int>(frames, std::min(got.size(), reference.size()) / 4) * 2;
  double best = -1e9;
  for (int lag = -16; lag <= 16; lag += 2) {
    double signal = 0, noise = 0;
    for (int i = 64; i < n - 64; ++i) {
      const double s = b[i], d = double(a[i + lag]) - s;
      signal += s * s;
      noise += d * d;
    }
    best = std::max(best, 10 * std::log10(signal / std::max(noise, 1e-9)));
  }
  return best;
}

struct Burnt {
  std::vector<int> percents;
  QString error;
};

Burnt BurnAll(AudioBurner& burner, const std::function<void(AudioBurner&)>& onFirst = {}) {
  Burnt result;
  burner.OnProgress = [&](AudioBurner& sender, int percent, int) {
    if (result.percents.empty() && onFirst) onFirst(sender);
    result.percents.push_back(percent);
  };
  try {
    burner.Burn();
  } catch (const BurnError& e) {
    result.error = e.text();
  }
  return result;
}

QStringList FilesOf(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

TEST(ImageDriveBurnTest, TracksReadBackByThePeers) {
  QTemporaryDir dir;
  const QString a = Tone(dir.filePath("a.wav"), 44100, 2, 16, 145553, 440);
  const QString b = Tone(dir.filePath("b.wav"), 44100, 2, 16, 100001, 660);
  const QString c = Tone(dir.filePath("c.wav"), 48000, 2, 24, 72011, 1000);
  const QString d = Tone(dir.filePath("d.wav"), 22050, 1, 16, 33333, 500);
  const QString cue = dir.filePath("image/disc.cue");
  QDir().mkpath(dir.filePath("image"));
  auto drive = std::make_shared<ImageDrive>(cue);
  EXPECT_EQ(drive->Text(), "Image:disc.cue cue");
  DiscState blank = drive->Disc();
  EXPECT_TRUE(blank.writable);
  EXPECT_EQ(blank.count, 0);
  EXPECT_EQ(blank.kind, kDiscCdR);

  AudioBurner burner;
  burner.SetDrive(drive);
  for (const QString& file : {a, b, c, d}) burner.AddFile(file);
  ASSERT_EQ(burner.Tracks().Count(), 4);
  EXPECT_EQ(burner.Tracks().Item(0).Sectors(), SectorsFor(145553));
  EXPECT_EQ(burner.Tracks().Item(2).CdFrames(), CdFramesFor(72011, 48000));
  EXPECT_EQ(burner.Tracks().Item(0).Length(), 3);  // 3.3 seconds
  burner.SetMode(AudioBurner::kModeSao);
  const Burnt burnt = BurnAll(burner);
  ASSERT_TRUE(burnt.error.isEmpty()) << burnt.error.toStdString();
  ASSERT_FALSE(burnt.percents.empty());
  EXPECT_EQ(burnt.percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(burnt.percents.begin(), burnt.percents.end()));
  EXPECT_EQ(FilesOf(dir.filePath("image")), QStringList({"disc.bin", "disc.cue"})) << "no .part file stays";
  EXPECT_EQ(drive->Disc().count, 1) << "a written image is a finished disc";

  // cd-info: four audio tracks, each starting where the one before ended.
  const auto info = RunTool("cd-info", {"--no-header", "--no-device-info", "--cue-file", cue});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  std::vector<std::int64_t> starts;
  const QRegularExpression row(R"(^\s+(\d+): \d\d:\d\d:\d\d\s+(\d+) audio)", QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(info.out); it.hasNext();) starts.push_back(it.next().captured(2).toLongLong());
  std::int64_t at = 0;
  std::vector<std::int64_t> expected;
  for (int i = 0; i < 4; ++i) {
    expected.push_back(at);
    at += burner.Tracks().Item(i).Sectors();
  }
  EXPECT_EQ(starts, expected) << info.out.toStdString();

  // CD-format sources come back exactly, padded with silence to whole sectors.
  const QByteArray bin = test_support::ReadFileBytes(drive->BinPath());
  const QByteArray pcmA = PadToSectors(RawPcm(a, dir.filePath("a.raw")));
  const QByteArray pcmB = PadToSectors(RawPcm(b, dir.filePath("b.raw")));
  EXPECT_TRUE(Paranoia(cue, 1, dir.filePath("t1.raw")) == pcmA);
  EXPECT_TRUE(Paranoia(cue, 2, dir.filePath("t2.raw")) == pcmB);
  EXPECT_TRUE(bin.left(pcmA.size()) == pcmA);
  EXPECT_TRUE(bin.mid(pcmA.size(), pcmB.size()) == pcmB);

  // Resampled sources: the measured count, and close to sox's own resampling.
  for (int track : {3, 4}) {
    const AudioTrack& item = burner.Tracks().Item(track - 1);
    const QByteArray got = Paranoia(cue, track, dir.filePath(QStringLiteral("t%1.raw").arg(track)));
    EXPECT_EQ(got.size(), item.Sectors() * kSectorBytes) << track;
    const QByteArray reference = RawPcm(item.File(), dir.filePath(QStringLiteral("ref%1.raw").arg(track)));
    EXPECT_NEAR(double(reference.size() / 4), double(item.CdFrames()), 2.0) << track;
    // Mono to stereo: both channels carry the song, at the level the player's mix-down gives.
    QByteArray scaled = reference;
    if (track == 4) {
      auto* s = reinterpret_cast<std::int16_t*>(scaled.data());
      for (int i = 0; i < scaled.size() / 2; ++i) s[i] = std::int16_t(std::lround(s[i] * M_SQRT1_2));
    }
    EXPECT_GE(SnrDb(got, scaled, int(item.CdFrames())), 30.0) << track;
  }

  // A written image is no blank: the next burn is refused before anything is written.
  const Burnt again = BurnAll(burner);
  EXPECT_EQ(again.error, "The disc in the drive is not blank.");
  EXPECT_TRUE(again.percents.empty());
}

TEST(ImageDriveBurnTest, OnlyPcmWavIsTakenAsItIs) {
  QTemporaryDir dir;
  const QString wav = Tone(dir.filePath("a.wav"), 44100, 2, 16, 4410, 440);
  ASSERT_EQ(RunTool("sox", {wav, dir.filePath("a.flac")}).exitCode, 0);
  ASSERT_EQ(RunTool("sox", {wav, "-e", "floating-point", "-b", "32", dir.filePath("float.wav")}).exitCode, 0);
  AudioBurner burner;
  for (const char* name : {"a.flac", "float.wav", "missing.wav"}) {
    EXPECT_THROW(burner.AddFile(dir.filePath(name)), BurnError) << name;
    EXPECT_FALSE(burner.LastError().isEmpty());
  }
  EXPECT_EQ(burner.Tracks().Count(), 0);
  EXPECT_NO_THROW(burner.AddFile(wav));
  EXPECT_THROW(burner.SetMode(3), BurnError);
  EXPECT_NO_THROW(burner.SetMode(AudioBurner::kModeTao));
}

TEST(ImageDriveBurnTest, RefusedBeforeTheFirstSector) {
  QTemporaryDir dir;
  const QString a = Tone(dir.filePath("a.wav"), 44100, 2, 16, 44100 * 3, 440);
  const QString b = Tone(dir.filePath("b.wav"), 44100, 2, 16, 44100 * 2, 440);
  QDir().mkpath(dir.filePath("image"));

  // More music than the blank holds: 5 s of music and the 2 s gap on a blank of 6 s.
  {
    AudioBurner burner;
    burner.SetDrive(std::make_shared<ImageDrive>(dir.filePath("image/small.cue"), 6 * 75));
    burner.AddFile(a);
    burner.AddFile(b);
    EXPECT_EQ(burner.SectorsNeeded(), 5 * 75 + 150);
    const Burnt burnt = BurnAll(burner);
    EXPECT_EQ(burnt.error, "The songs need 0:07 minutes, the disc holds 0:06.");
    EXPECT_TRUE(burnt.percents.empty());
  }
  // A listed file gone after it was added.
  {
    AudioBurner burner;
    burner.SetDrive(std::make_shared<ImageDrive>(dir.filePath("image/gone.cue")));
    burner.AddFile(a);
    burner.AddFile(b);
    ASSERT_TRUE(QFile::remove(b));
    const Burnt burnt = BurnAll(burner);
    EXPECT_EQ(burnt.error, "A song to burn is gone: " + b);
  }
  // No drive.
  {
    AudioBurner burner;
    burner.AddFile(a);
    EXPECT_EQ(BurnAll(burner).error, "No drive is chosen.");
  }
  EXPECT_TRUE(FilesOf(dir.filePath("image")).isEmpty());
}

TEST(ImageDriveBurnTest, CancelLeavesNoImage) {
  QTemporaryDir dir;
  const QString a = Tone(dir.filePath("a.wav"), 48000, 2, 16, 48000 * 30, 440);
  QDir().mkpath(dir.filePath("image"));
  AudioBurner burner;
  burner.SetDrive(std::make_shared<ImageDrive>(dir.filePath("image/disc.cue")));
  burner.AddFile(a);
  const Burnt burnt = BurnAll(burner, [](AudioBurner& sender) { sender.Cancel(); });
  EXPECT_EQ(burnt.error, "The burn was cancelled; the disc may be unusable.");
  EXPECT_FALSE(burner.Burning());
  EXPECT_TRUE(FilesOf(dir.filePath("image")).isEmpty());
  EXPECT_TRUE(burner.Drive()->Disc().writable) << "still a blank";
}

TEST(ImageDriveBurnTest, FullDiskFailsTheBurnAndLeavesNoImage) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  QTemporaryDir dir;
  const QString a = Tone(dir.filePath("a.wav"), 44100, 2, 16, 44100 * 10, 440);  // 1.7 MB of CD audio
  const QString image = dir.filePath("full");
  ASSERT_TRUE(test_support::MountTmpfs(image, "1m"));
  AudioBurner burner;
  burner.SetDrive(std::make_shared<ImageDrive>(image + "/disc.cue"));
  burner.AddFile(a);
  const Burnt burnt = BurnAll(burner);
  EXPECT_TRUE(burnt.error.contains("No space left on device")) << burnt.error.toStdString();
  EXPECT_TRUE(FilesOf(image).isEmpty());
}

TEST(ImageDriveBurnTest, TrackAtOnceLeavesTheGaps) {
  EXPECT_EQ(ImageDrive::CueSheet("disc.bin", {100, 200, 300}, WriteMode::Sao),
            "FILE \"disc.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n"
            "  TRACK 03 AUDIO\n    INDEX 01 00:04:00\n");
  EXPECT_EQ(ImageDrive::CueSheet("disc.bin", {100, 200}, WriteMode::Tao),
            "FILE \"disc.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:01:25\n");
}

}  // namespace
