#include "ui/operations/convert/convert_encode.h"

#include <algorithm>
#include <vector>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "platform/audio/decode_stream.h"
#include "platform/audio/encoded_check.h"
#include "platform/audio/encoder_process.h"
#include "platform/audio/stream_open.h"
#include "platform/audio/wav_header.h"

namespace ui::convert {

namespace {

using namespace platform::audio;

// The block the convert loop reads from the resampled stream each time.
constexpr std::int64_t kBlockBytes = 20001;

EncodeOutcome Failed(const QString& file, const QString& message) {
  core::RemoveFile(file);
  return {EncodeOutcome::Result::Failed, message};
}

int PercentRead(const DecodeStream& stream) {
  const std::int64_t length = stream.length();
  if (length <= 0) return 0;
  // The length of a compressed source is an estimate: never past 100.
  return int(std::clamp<std::int64_t>(stream.position() * 100 / length, 0, 100));
}

}  // namespace

int ConvertRateOfIndex(int index) {
  static constexpr int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
  return index >= 0 && index < 6 ? kRates[index] : 44100;
}

EncodeOutcome EncodeSong(const EncodeSongJob& job, const std::function<bool(int percent)>& progress) {
  std::unique_ptr<DecodeStream> stream =
      StreamCreateFile(core::EncodeFileName(job.source), kUnicode | kStreamDecode | kSampleFloat, job.rate, 2);
  if (!stream)
    return {EncodeOutcome::Result::Failed,
            QStringLiteral("%1 could not be decoded.").arg(core::ShownFileName(job.source))};

  int percent = 0;
  bool cancelled = false;
  EncoderProcess encoder;
  encoder.SetWaitHook([&] {
    cancelled = cancelled || (progress && !progress(percent));
    return !cancelled;
  });
  if (!encoder.Start(job.commandLine, core::EncodeFileName(job.file), core::EncodeFileName(job.ripperFolder)))
    return Failed(job.file, encoder.ErrorText());

  const WavFormat format{job.rate, 2, WavSamples::Int24};
  const auto header = WavHeader(format);
  bool fed = encoder.Write(header.data(), header.size());
  std::int64_t framesFed = 0;
  std::vector<float> block(std::size_t(kBlockBytes / sizeof(float)) + 2);
  std::vector<std::uint8_t> pcm;
  pcm.reserve(block.size() * 3);
  while (fed && !cancelled) {
    const std::int64_t got = ChannelGetData(*stream, block.data(), kBlockBytes);
    if (got < 0) break;  // the song has ended
    pcm.clear();
    AppendPcm(block.data(), std::size_t(got) / sizeof(float), format.samples, pcm);
    fed = encoder.Write(pcm.data(), pcm.size());
    framesFed += std::int64_t(pcm.size()) / format.bytesPerFrame();
    percent = PercentRead(*stream);
    if (progress && !progress(percent)) cancelled = true;
  }
  stream.reset();
  if (cancelled) {
    encoder.Abort();
    core::RemoveFile(job.file);
    return {EncodeOutcome::Result::Cancelled, {}};
  }
  const bool finished = encoder.Finish();
  // A cancel while the encoder finished (its wait asks) is a cancel, not its failure.
  if (cancelled) {
    core::RemoveFile(job.file);
    return {EncodeOutcome::Result::Cancelled, {}};
  }
  if (!finished) return Failed(job.file, encoder.ErrorText());
  if (!core::IsRegularFilePath(job.file))
    return Failed(job.file, QStringLiteral("The encoder ended without writing %1.").arg(core::ShownFileName(job.file)));
  // Exit status 0 and all input taken do not make a good file: our decoder
  // must read it as audio of the song's length.
  const EncodedCheck check = CheckEncodedFile(core::EncodeFileName(job.file), framesFed, job.rate,
                                              [&] { return !progress || progress(100); });
  if (check.result == EncodedCheck::Result::Cancelled) {
    core::RemoveFile(job.file);
    return {EncodeOutcome::Result::Cancelled, {}};
  }
  if (!check.good()) {
    // An encoder may end well having lost its writes on a full disk (oggenc does).
    const QString full = encoder.DiskFullText();
    return Failed(job.file, (full.isEmpty() ? QString() : full + u'\n') + check.why + QStringLiteral("; it was not kept."));
  }
  if (progress) progress(100);
  return {EncodeOutcome::Result::Done, {}};
}

}  // namespace ui::convert
