// Command-line encoders fed a WAV stream on their stdin: real flac, lame
// and oggenc, and encoders that fail in each way a real one can.

#include "platform/audio/encoder_process.h"
#include "platform/audio/wav_header.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform::audio;
using test_support::RunTool;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Seconds of a stereo sine as WAV samples of Format.
std::vector<std::uint8_t> SinePcm(const WavFormat& format, double seconds) {
  const std::size_t frames = std::size_t(format.rate * seconds);
  std::vector<float> samples(frames * std::size_t(format.channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < format.channels; ++c)
      samples[i * format.channels + c] = 0.4f * float(std::sin(2 * M_PI * (440.0 + 110 * c) * double(i) / format.rate));
  std::vector<std::uint8_t> pcm;
  AppendPcm(samples.data(), samples.size(), format.samples, pcm);
  return pcm;
}

// Header and PCM in blocks of 20001 bytes, as the convert command sends them.
bool Feed(EncoderProcess& encoder, const WavFormat& format, const std::vector<std::uint8_t>& pcm, bool sized) {
  const auto header = sized ? WavHeader(format, std::int64_t(pcm.size())) : WavHeader(format);
  if (!encoder.Write(header.data(), header.size())) return false;
  for (std::size_t at = 0; at < pcm.size(); at += 20001) {
    if (!encoder.Write(pcm.data() + at, std::min<std::size_t>(20001, pcm.size() - at))) return false;
  }
  return true;
}

// The frames ffmpeg decodes from File (16-bit stereo).
qint64 DecodedFrames(const QString& file, const QString& raw) {
  const auto run = RunTool("ffmpeg", {"-v", "error", "-y", "-i", file, "-f", "s16le", "-ac", "2", raw});
  if (run.exitCode != 0) return -1;
  return QFileInfo(raw).size() / 4;
}

TEST(SplitCommandLineTest, QuotesGroupWords) {
  const struct {
    QString line;
    QStringList words;
  } cases[] = {
      {"flac -o %f -", {"flac", "-o", "%f", "-"}},
      {"  lame\t-b 320  - %f ", {"lame", "-b", "320", "-", "%f"}},
      {R"("my enc" --title "a b" "" x)", {"my enc", "--title", "a b", "", "x"}},
      {R"(a"b c"d)", {"ab cd"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line.toStdString();
}

TEST(BuildEncoderCommandTest, TargetIsOneArgumentAndTheRipperFolderComesFirst) {
  QTemporaryDir dir;
  const QString ripper = dir.filePath("ripper/");
  QDir().mkpath(ripper);
  // Only the first "%f" is the target, inside a word too.
  EncoderCommand command = BuildEncoderCommand("flac --output-name=%f %f -", "/m/a b.flac", Native(ripper));
  EXPECT_TRUE(command.error.isEmpty()) << command.error.toStdString();
  EXPECT_TRUE(command.program.endsWith("/flac")) << command.program.constData();
  EXPECT_FALSE(command.program.startsWith(Native(ripper)));
  EXPECT_EQ(command.arguments, (QList<QByteArray>{"--output-name=/m/a b.flac", "%f", "-"}));

  // A program of that name in the ripper folder wins over PATH.
  QFile own(ripper + "flac");
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("#!/bin/sh\nexit 0\n");
  own.close();
  own.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  command = BuildEncoderCommand("flac -o %f -", "/m/x.flac", Native(ripper));
  EXPECT_EQ(command.program, Native(ripper + "flac"));

  command = BuildEncoderCommand("flac -o out.flac -", "/m/x.flac", Native(ripper));
  EXPECT_TRUE(command.error.contains("%f")) << command.error.toStdString();
  command = BuildEncoderCommand("no-such-encoder-here %f", "/m/x.flac", Native(ripper));
  EXPECT_TRUE(command.program.isEmpty());
  EXPECT_TRUE(command.error.contains("no-such-encoder-here")) << command.error.toStdString();
  EXPECT_FALSE(BuildEncoderCommand("   ", "/m/x", {}).error.isEmpty());
}

// Rips: 16-bit with exact sizes; flac keeps every sample bit for bit.
TEST(EncoderProcessTest, FlacKeepsTheSamplesOfAnExactSizeRip) {
  QTemporaryDir dir;
  const WavFormat format{44100, 2, WavSamples::Int16};
  const auto pcm = SinePcm(format, 2.0);
  const QString target = dir.filePath("track.flac");
  EncoderProcess encoder;
  ASSERT_TRUE(encoder.Start("flac -s -o %f -", Native(target), {})) << encoder.ErrorText().toStdString();
  ASSERT_TRUE(Feed(encoder, format, pcm, true));
  ASSERT_TRUE(encoder.Finish()) << encoder.ErrorText().toStdString();
  EXPECT_EQ(encoder.ExitCode(), 0);
  EXPECT_EQ(encoder.BytesWritten(), qint64(pcm.size() + kWavHeaderBytes));
  const QString raw = dir.filePath("back.raw");
  ASSERT_EQ(RunTool("flac", {"-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed", "-o", raw,
                             target})
                .exitCode,
            0);
  QFile back(raw);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_TRUE(back.readAll() == QByteArray(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size())));
}

// Conversions: 24-bit of unknown size; every encoder of the built-in
// table and oggenc takes it, and every frame arrives.
TEST(EncoderProcessTest, EncodersTakeTwentyFourBitsOfUnknownSize) {
  QTemporaryDir dir;
  const struct {
    QString commandLine, file;
    int rate;
  } cases[] = {
      // flac not silenced: it would say "legacy WAVE file" of a plain PCM header.
      {"flac -o %f -", "a.flac", 96000},
      {"lame -b 320 - %f", "a.mp3", 48000},
      {"oggenc -o %f -", "a.ogg", 96000},
  };
  for (const auto& c : cases) {
    const WavFormat format{c.rate, 2, WavSamples::Int24};
    const auto pcm = SinePcm(format, 1.5);
    const QString target = dir.filePath(c.file);
    EncoderProcess encoder;
    ASSERT_TRUE(encoder.Start(c.commandLine, Native(target), {})) << encoder.ErrorText().toStdString();
    ASSERT_TRUE(Feed(encoder, format, pcm, false)) << encoder.ErrorText().toStdString();
    ASSERT_TRUE(encoder.Finish()) << c.file.toStdString() << ": " << encoder.ErrorText().toStdString();
    EXPECT_FALSE(encoder.Output().contains("legacy")) << encoder.Output().toStdString();
    EXPECT_FALSE(encoder.Output().contains("format type")) << encoder.Output().toStdString();
    const auto probe = RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels", "-of",
                                           "default=nw=1", target});
    EXPECT_TRUE(probe.out.contains(QString("sample_rate=%1").arg(c.rate))) << probe.out.toStdString();
    EXPECT_EQ(DecodedFrames(target, dir.filePath(c.file + ".raw")), qint64(pcm.size() / 6)) << c.file.toStdString();
  }
}

TEST(EncoderProcessTest, FailuresAreToldWithTheEncodersOwnWords) {
  QTemporaryDir dir;
  const WavFormat format{44100, 2, WavSamples::Int16};
  const auto pcm = SinePcm(format, 1.0);
  const QString target = dir.filePath("out.flac");

  EncoderProcess missing;
  EXPECT_FALSE(missing.Start("no-such-encoder-here -o %f -", Native(target), {}));
  EXPECT_FALSE(missing.Running());
  EXPECT_TRUE(missing.ErrorText().contains("no-such-encoder-here"));
  EXPECT_FALSE(missing.Write("x", 1));
  EXPECT_FALSE(missing.Finish());

  // Reads everything, complains and exits 1.
  EncoderProcess failing;
  ASSERT_TRUE(failing.Start(R"(sh -c "cat >/dev/null; echo unsupported format >&2; exit 1" %f)", Native(target), {}));
  EXPECT_TRUE(Feed(failing, format, pcm, true));
  EXPECT_FALSE(failing.Finish());
  EXPECT_EQ(failing.ExitCode(), 1);
  EXPECT_TRUE(failing.ErrorText().contains("exit code 1")) << failing.ErrorText().toStdString();
  EXPECT_TRUE(failing.ErrorText().contains("unsupported format")) << failing.ErrorText().toStdString();

  // Takes 1000 bytes, closes its input and exits 0: the rest could not be
  // fed, so the result does not count; this process gets no SIGPIPE.
  EncoderProcess shortReader;
  ASSERT_TRUE(shortReader.Start(R"(sh -c "head -c 1000 >$0" %f)", Native(target), {}));
  EXPECT_FALSE(Feed(shortReader, format, SinePcm(format, 10.0), true));
  EXPECT_FALSE(shortReader.Finish());
  EXPECT_EQ(shortReader.ExitCode(), 0);
  EXPECT_TRUE(shortReader.ErrorText().contains("stopped reading")) << shortReader.ErrorText().toStdString();
  EXPECT_EQ(QFileInfo(target).size(), 1000);

  // The same with input that fits the pipe: every write goes through, yet
  // the encoder ends with most of it unread.
  EncoderProcess earlyEnd;
  ASSERT_TRUE(earlyEnd.Start(R"(sh -c "head -c 1000 >$0" %f)", Native(target), {}));
  EXPECT_TRUE(Feed(earlyEnd, format, SinePcm(format, 0.25), true));
  EXPECT_FALSE(earlyEnd.Finish());
  EXPECT_EQ(earlyEnd.ExitCode(), 0);
  EXPECT_TRUE(earlyEnd.ErrorText().contains("stopped reading")) << earlyEnd.ErrorText().toStdString();

  // Killed by a signal.
  EncoderProcess killed;
  ASSERT_TRUE(killed.Start(R"(sh -c "kill -9 $$" %f)", Native(target), {}));
  Feed(killed, format, pcm, true);
  EXPECT_FALSE(killed.Finish());
  EXPECT_TRUE(killed.ErrorText().contains("signal 9")) << killed.ErrorText().toStdString();
}

// What an encoder failing for real says reaches the user without its
// banner, progress or warnings.
TEST(EncoderProcessTest, TheUserIsToldTheEncodersErrorNotItsBanner) {
  QTemporaryDir dir;
  const WavFormat format{48000, 2, WavSamples::Int24};
  EncoderProcess flac;
  ASSERT_TRUE(flac.Start("flac -o %f -", Native(dir.filePath("missing/folder/a.flac")), {}));
  Feed(flac, format, SinePcm(format, 1.0), false);
  ASSERT_FALSE(flac.Finish());
  ASSERT_TRUE(flac.Output().contains("Copyright")) << "flac showed its banner: " << flac.Output().toStdString();
  const QString told = flac.ErrorText();
  EXPECT_TRUE(told.contains("exit code 1")) << told.toStdString();
  EXPECT_TRUE(told.contains("ERROR initializing encoder")) << told.toStdString();
  EXPECT_TRUE(told.contains("error occurred opening the output file")) << told.toStdString();
  for (const char* noise : {"Copyright", "WARRANTY", "flac 1.", "WARNING"})
    EXPECT_FALSE(told.contains(noise)) << noise << " in: " << told.toStdString();

  EncoderProcess lame;
  ASSERT_TRUE(lame.Start("lame -b 320 - %f", Native(dir.filePath("missing/folder/a.mp3")), {}));
  Feed(lame, format, SinePcm(format, 1.0), false);
  ASSERT_FALSE(lame.Finish());
  EXPECT_TRUE(lame.ErrorText().contains("Can't init outfile")) << lame.ErrorText().toStdString();
}

TEST(EncoderErrorLinesTest, LinesFromTheFirstErrorOfEachParagraph) {
  const struct {
    QString output;
    QStringList lines;
  } cases[] = {
      // A warning and the error in one paragraph, after a banner.
      {"flac 1.4.2\nCopyright (C) Xiph\n\n-: WARNING: legacy WAVE file\n-: ERROR: got partial sample\n",
       {"-: ERROR: got partial sample"}},
      // The error with its details, and a paragraph that explains it.
      {"banner\n\n-: ERROR initializing encoder\n   init_status = X\n\nAn error occurred opening\nthe file.\n",
       {"-: ERROR initializing encoder", "init_status = X", "An error occurred opening", "the file."}},
      // Progress lines ended by carriage returns drop out before the error.
      {"[  0.0%]\r[ 50.0%]\rUnable to write: No space left on device\r\n",
       {"Unable to write: No space left on device"}},
      {"Can't init outfile 'x.mp3'\n", {"Can't init outfile 'x.mp3'"}},
      {"", {}},
      {"\n\r\n", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncoderErrorLines(c.output), c.lines) << c.output.toStdString();
    EXPECT_EQ(EncoderErrorLines(c.output, true), c.lines) << c.output.toStdString();
  }
}

// Without a word of an error, a banner or a summary is never a reason; an
// encoder that failed on its own may be told by its last paragraph.
TEST(EncoderErrorLinesTest, NoErrorWordGivesTheLastWordsOnlyWhenAsked) {
  const struct {
    QString output;
    QStringList lines;  // with the last words asked for
  } cases[] = {
      {"banner line\n\ncodec exploded\nbadly\n\n", {"codec exploded", "badly"}},
      {"flac 1.4.2\nCopyright (C) 2000-2009 Josh Coalson\n\n-: wrote 135275 bytes, ratio=0.192\n",
       {"-: wrote 135275 bytes, ratio=0.192"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncoderErrorLines(c.output), QStringList()) << c.output.toStdString();
    EXPECT_EQ(EncoderErrorLines(c.output, true), c.lines) << c.output.toStdString();
  }
}

// Stopped while it finishes (a cancel): the reason is ours alone, never the
// summary the encoder printed before it was stopped.
TEST(EncoderProcessTest, AnEncoderStoppedWhileFinishingIsToldWithoutItsOutput) {
  QTemporaryDir dir;
  const WavFormat format{44100, 2, WavSamples::Int16};
  bool fed = false;
  EncoderProcess encoder;
  encoder.SetWaitHook([&] { return !fed; });
  ASSERT_TRUE(encoder.Start(R"(sh -c "cat >$0; echo 'flac 1.4.2'; echo; echo '-: wrote 135275 bytes, ratio=0.192' >&2; sleep 30" %f)",
                            Native(dir.filePath("a.flac")), {}));
  ASSERT_TRUE(Feed(encoder, format, SinePcm(format, 0.5), true));
  fed = true;
  EXPECT_FALSE(encoder.Finish());
  EXPECT_FALSE(encoder.Running());
  EXPECT_EQ(encoder.ErrorText(), "The encoder was stopped.");
}

// A full disk under the target: the encoder's own words ("Error writing
// mp3 output") say little, so the user is told the disk is full. A real
// tmpfs, mounted in a namespace of the test's own.
TEST(EncoderProcessTest, AFullDiskIsToldAsSuch) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  QTemporaryDir dir;
  const QString small = dir.filePath("small/");
  ASSERT_TRUE(test_support::MountTmpfs(small, "128k")) << "tmpfs refused";
  const test_support::Unmount unmount(small);
  const WavFormat format{44100, 2, WavSamples::Int16};
  const QString full = "The disk that holds " + small + " is full.";
  // lame fails and keeps what it wrote, flac fails and removes it, oggenc
  // ends with status 0 having lost its writes (the caller's check of the
  // file then finds it short).
  const struct {
    const char* command;
    bool fails;
  } encoders[] = {{"lame --quiet -b 320 - %f", true}, {"flac -s -o %f -", true}, {"oggenc -Q -o %f -", false}};
  for (const auto& e : encoders) {
    SCOPED_TRACE(e.command);
    EncoderProcess encoder;
    const QString target = small + "a.out";
    ASSERT_TRUE(encoder.Start(e.command, Native(target), {}));
    Feed(encoder, format, SinePcm(format, 30.0), false);
    EXPECT_EQ(encoder.Finish(), !e.fails);
    EXPECT_EQ(encoder.DiskFullText(), full);
    if (e.fails) {
      EXPECT_TRUE(encoder.ErrorText().startsWith(full + "\n")) << encoder.ErrorText().toStdString();
    }
    QFile::remove(target);
  }
  // A failure with room left says nothing of the disk.
  EncoderProcess failing;
  ASSERT_TRUE(failing.Start(R"(sh -c "cat >/dev/null; exit 1" %f)", Native(small + "b.out"), {}));
  Feed(failing, format, SinePcm(format, 0.5), true);
  EXPECT_FALSE(failing.Finish());
  EXPECT_FALSE(failing.ErrorText().contains("full")) << failing.ErrorText().toStdString();
  EXPECT_EQ(failing.DiskFullText(), "");
}

// A cancel ends the encoder and every program it started; so does its end.
TEST(EncoderProcessTest, EveryProgramTheEncoderStartedEndsWithIt) {
  QTemporaryDir dir;
  const QString marker = test_support::UniqueSleepMarker();
  const struct {
    QString commandLine;
    bool finish;  // ended by Finish after all its input, else cancelled
  } cases[] = {
      {QString(R"(sh -c "sleep %1; :" %f)").arg(marker), false},
      // Deaf to SIGTERM, as is the program it starts: SIGKILL after the grace.
      {QString(R"(sh -c "trap '' TERM; sleep %1; :" %f)").arg(marker), false},
      // Exits 0 having taken its input, leaving a program behind.
      {QString(R"(sh -c "cat >$0; sleep %1 & :" %f)").arg(marker), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine.toStdString());
    EncoderProcess encoder;
    ASSERT_TRUE(encoder.Start(c.commandLine, Native(dir.filePath("x")), {}));
    if (c.finish) {
      ASSERT_TRUE(encoder.Write("data", 4));
      EXPECT_TRUE(encoder.Finish()) << encoder.ErrorText().toStdString();
    } else {
      ASSERT_TRUE(test_support::WaitUntil([&] {
        for (const QString& line : test_support::LiveProcesses(marker))
          if (line.contains("sleep " + marker) && !line.contains("sh -c")) return true;
        return false;
      })) << "the encoder's own program never started";
      encoder.Abort();
    }
    EXPECT_FALSE(encoder.Running());
    EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::LiveProcesses(marker).isEmpty(); }))
        << test_support::LiveProcesses(marker).join("\n").toStdString();
  }
}

// A full pipe blocks the writer, and the wait hook can give up on an
// encoder that never reads.
TEST(EncoderProcessTest, AFullPipeWaitsAndTheHookCanStopIt) {
  QTemporaryDir dir;
  int calls = 0;
  EncoderProcess stuck;
  stuck.SetWaitHook([&] { return ++calls < 10; });
  ASSERT_TRUE(stuck.Start(R"(sh -c "sleep 30" %f)", Native(dir.filePath("x")), {}));
  const std::vector<std::uint8_t> block(8 << 20, 0);
  EXPECT_FALSE(stuck.Write(block.data(), block.size()));
  EXPECT_EQ(calls, 10);
  EXPECT_LE(stuck.BytesWritten(), qint64(1 << 20)) << "the pipe holds at most a MiB";
  EXPECT_FALSE(stuck.Running()) << "the encoder was stopped";
  EXPECT_TRUE(stuck.ErrorText().contains("stopped"));

  // A slow reader gets everything in the end.
  EncoderProcess slow;
  calls = 0;
  slow.SetWaitHook([&] { return ++calls > 0; });
  const QString out = dir.filePath("slow.bin");
  ASSERT_TRUE(slow.Start(R"(sh -c "sleep 0.3; cat >$0" %f)", Native(out), {}));
  EXPECT_TRUE(slow.Write(block.data(), block.size()));
  EXPECT_TRUE(slow.Finish()) << slow.ErrorText().toStdString();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(QFileInfo(out).size(), qint64(block.size()));
}

// The target is one literal argument: quotes, blanks and "; rm" included.
TEST(EncoderProcessTest, ATargetNameIsNeverACommand) {
  QTemporaryDir dir;
  const QString keep = dir.filePath("keep");
  QFile(keep).open(QIODevice::WriteOnly);
  const QString target = dir.filePath(R"(01 - Say "Hi" ; rm -rf keep $(touch pwned) `id`.flac)");
  EncoderProcess encoder;
  ASSERT_TRUE(encoder.Start("flac -s -o %f -", Native(target), {})) << encoder.ErrorText().toStdString();
  const WavFormat format{44100, 2, WavSamples::Int16};
  ASSERT_TRUE(Feed(encoder, format, SinePcm(format, 0.5), true));
  ASSERT_TRUE(encoder.Finish()) << encoder.ErrorText().toStdString();
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_TRUE(QFileInfo::exists(keep));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "nothing else was made";
}

}  // namespace
