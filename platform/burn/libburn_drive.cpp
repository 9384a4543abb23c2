/*
 * Drives a real burner through libburn: Scan lists the drives without holding them, and each later
 * call grabs the drive, queries it and releases it again. StartWrite builds one session of audio
 * tracks, each pulling its sectors from its own CdAudioReader through a burn_source, checks the
 * write with libburn and starts it. Poll reads libburn's progress until the drive is idle, then
 * reports the outcome and frees both the write and the drive. Cancel asks libburn to stop, and
 * Poll then sees the end.
 */
#include "platform/burn/libburn_drive.h"

#include "platform/burn/cd_audio_reader.h"
#include "platform/burn/libburn_library.h"
#include "platform/burn/pcm_wav.h"

#include <libburn/libburn.h>

// libburn's C API stands in namespace ::burn when C++ includes it.
using namespace ::burn;

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace platform::burn {

namespace {

// MMC profile numbers of the discs that matter here.
constexpr int kProfileNone = 0x00;
constexpr int kProfileCdRom = 0x08;
constexpr int kProfileCdR = 0x09;
constexpr int kProfileCdRw = 0x0a;

QString Trimmed(const char* text) { return QString::fromLatin1(text).trimmed(); }

// ---- the track source: libburn reads each track's sectors from its reader --------------------

struct SourceData {
  // Shared with readers_, so Poll can still read a track's error after libburn has finished with
  // the source.
  std::shared_ptr<CdAudioReader> reader;
  // Starts at the reader's total bytes; libburn may change it through set_size, and get_size
  // returns whatever was set last.
  off_t fixedSize = 0;
};

// Returns the reader's own counts: bytes delivered, 0 at the track's end, -1 on failure.
int SourceRead(burn_source* source, unsigned char* buffer, int size) {
  return static_cast<SourceData*>(source->data)->reader->read(buffer, size);
}
off_t SourceGetSize(burn_source* source) { return static_cast<SourceData*>(source->data)->fixedSize; }
int SourceSetSize(burn_source* source, off_t size) {
  static_cast<SourceData*>(source->data)->fixedSize = size;
  return 1;
}
// Deletes the SourceData and with it this source's share of the reader.
void SourceFree(burn_source* source) { delete static_cast<SourceData*>(source->data); }

// libburn frees the structure itself (free()), so it comes from calloc.
burn_source* NewSource(std::shared_ptr<CdAudioReader> reader) {
  auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
  if (!source) return nullptr;
  // One reference belongs to the caller; StartWrite drops it once the track holds the source.
  source->refcount = 1;
  source->read = SourceRead;
  source->read_sub = nullptr;
  source->get_size = SourceGetSize;
  source->set_size = SourceSetSize;
  source->free_data = SourceFree;
  source->next = nullptr;
  const off_t size = off_t(reader->totalBytes());
  source->data = new SourceData{std::move(reader), size};
  return source;
}

}  // namespace

std::vector<LibburnDrive::Found> LibburnDrive::Scan() {
  std::vector<Found> found;
  if (!LibburnReady()) return found;
  burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  int done = 0;
  while ((done = burn_drive_scan(&infos, &count)) == 0) QThread::msleep(10);
  if (done < 0 || !infos) {
    TakeLibburnFailures();
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    char address[BURN_DRIVE_ADR_LEN] = {};
    if (burn_drive_get_adr(&infos[i], address) <= 0) continue;
    Found drive;
    drive.address = QByteArray(address);
    drive.vendor = Trimmed(infos[i].vendor);
    drive.product = Trimmed(infos[i].product);
    drive.revision = Trimmed(infos[i].revision);
    // A drive that writes either kind of CD counts; one that writes neither is still listed, with
    // writesCd false.
    drive.writesCd = infos[i].write_cdr || infos[i].write_cdrw;
    // Plain files as drives ("stdio:") refuse audio tracks; only real drives count.
    if (burn_drive_get_drive_role(infos[i].drive) != 1) continue;
    found.push_back(drive);
  }
  // The drives are let go at once: no lock is held on them until a burn needs one.
  burn_drive_info_free(infos);
  TakeLibburnFailures();
  return found;
}

LibburnDrive::LibburnDrive(Found found) : found_(std::move(found)) {}

LibburnDrive::~LibburnDrive() {
  if (writing_) {
    Cancel();
    while (drive_ && burn_drive_get_status(drive_, nullptr) != BURN_DRIVE_IDLE) QThread::msleep(50);
  }
  FreeWrite();
  Release();
}

bool LibburnDrive::Grab(bool load, QString* error) {
  if (drive_) return true;
  if (!LibburnReady()) {
    if (error) *error = QStringLiteral("The burning library cannot start.");
    return false;
  }
  QByteArray address = found_.address;
  // With load 1 libburn tries to load the tray; Disc and StartWrite ask for this, WriteSpeeds does
  // not.
  if (burn_drive_scan_and_grab(&infos_, address.data(), load ? 1 : 0) != 1 || !infos_) {
    const QString why = TakeLibburnFailures();
    if (error)
      *error = QStringLiteral("The drive %1 cannot be opened%2")
                   .arg(QString::fromLocal8Bit(found_.address), why.isEmpty() ? QStringLiteral(".") : ": " + why);
    infos_ = nullptr;
    return false;
  }
  drive_ = infos_[0].drive;
  return true;
}

void LibburnDrive::Release() {
  if (!drive_) return;
  burn_drive_release(drive_, 0);
  burn_drive_info_free(infos_);
  drive_ = nullptr;
  infos_ = nullptr;
}

std::vector<WriteSpeed> LibburnDrive::WriteSpeeds() {
  std::vector<WriteSpeed> speeds;
  // No grab during a write, because the write holds the drive itself; the caller then gets no
  // speeds.
  if (writing_ || !Grab(false, nullptr)) return speeds;
  // A set drops repeated speeds and sorts them upward, so the fastest comes last as WriteSpeeds
  // promises.
  std::set<int> values;
  burn_speed_descriptor* list = nullptr;
  if (burn_drive_get_speedlist(drive_, &list) > 0) {
    for (burn_speed_descriptor* item = list; item; item = item->next)
      if (item->write_speed > 0) values.insert(item->write_speed);
    burn_drive_free_speedlist(&list);
  }
  // When the drive lists no speeds, its maximum write speed is offered alone.
  if (values.empty()) {
    const int fastest = burn_drive_get_write_speed(drive_);
    if (fastest > 0) values.insert(fastest);
  }
  Release();
  TakeLibburnFailures();
  for (int value : values) speeds.push_back({value / kCdSpeedKBs, value});
  return speeds;
}

DiscState LibburnDrive::Disc() {
  DiscState disc;
  if (writing_ || !Grab(true, nullptr)) return disc;
  burn_disc_status status = burn_disc_get_status(drive_);
  // A disc that is still spinning up reports UNREADY; up to 50 tries, 100 ms apart, wait at most 5
  // seconds.
  for (int tries = 0; status == BURN_DISC_UNREADY && tries < 50; ++tries) {
    QThread::msleep(100);
    status = burn_disc_get_status(drive_);
  }
  int profile = kProfileNone;
  char name[80] = {};
  burn_disc_get_profile(drive_, &profile, name);
  // No medium, or profile 0, counts as no disc whatever else the status says.
  if (status == BURN_DISC_EMPTY || profile == kProfileNone) {
    disc.kind = kDiscNone;
  } else if (profile == kProfileCdR) {
    disc.kind = kDiscCdR;
  } else if (profile == kProfileCdRw) {
    disc.kind = kDiscCdRw;
  } else if (profile == kProfileCdRom) {
    disc.kind = kDiscPressed;
  } else {
    disc.kind = kDiscOther;
  }
  if (status == BURN_DISC_BLANK) {
    disc.writable = true;
    burn_disc_read_atip(drive_);
    int start = 0;
    int end = 0;
    // The lead-out's start is the blank's capacity in sectors.
    if (burn_drive_get_start_end_lba(drive_, &start, &end, 0) == 1 && end > 0) {
      disc.freeSectors = end;
    } else {
      disc.freeSectors = std::int64_t(burn_disc_available_space(drive_, nullptr)) / 2048;
    }
  } else if (status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL) {
    if (burn_disc* content = burn_drive_get_disc(drive_)) {
      int sessions = 0;
      burn_disc_get_sessions(content, &sessions);
      // A disc with content counts at least one session, even when libburn reports none.
      disc.count = std::max(sessions, 1);
      burn_disc_free(content);
    } else {
      disc.count = 1;
    }
  }
  Release();
  TakeLibburnFailures();
  return disc;
}

bool LibburnDrive::StartWrite(const std::vector<TrackToWrite>& tracks, WriteMode mode, int speed, QString* error) {
  // Each refusal adds the text TakeLibburnFailures returns, frees the half-built write and
  // releases the drive, so a refused write leaves nothing held.
  const auto refuse = [this, error](const QString& why) {
    const QString library = TakeLibburnFailures();
    if (error) *error = library.isEmpty() ? why : why + QStringLiteral(" ") + library;
    FreeWrite();
    Release();
    return false;
  };
  if (writing_) return refuse(QStringLiteral("The drive is writing already."));
  if (tracks.empty()) return refuse(QStringLiteral("There are no tracks to write."));
  // Grab sets its own error text and holds nothing when it fails, so refuse is not needed here.
  if (!Grab(true, error)) return false;

  TakeLibburnFailures();
  disc_ = burn_disc_create();
  burn_session* session = burn_session_create();
  burn_disc_add_session(disc_, session, BURN_POS_END);
  bytesTotal_ = 0;
  readers_.clear();
  for (const TrackToWrite& item : tracks) {
    auto reader = std::make_shared<CdAudioReader>(item.file, item.cdFrames);
    bytesTotal_ += reader->totalBytes();
    readers_.push_back(reader);
    burn_track* track = burn_track_create();
    burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
    burn_source* source = NewSource(reader);
    if (!source || burn_track_set_source(track, source) != BURN_SOURCE_OK) {
      if (source) burn_source_free(source);
      burn_track_free(track);
      // Our references to the track and the session are dropped; disc_ still holds the session,
      // and refuse frees disc_.
      burn_session_free(session);
      return refuse(QStringLiteral("The track %1 cannot be prepared.").arg(item.file));
    }
    burn_source_free(source);  // the track holds it now
    burn_session_add_track(session, track, BURN_POS_END);
    burn_track_free(track);
  }
  burn_session_free(session);  // the disc holds it now

  opts_ = burn_write_opts_new(drive_);
  const bool sao = mode == WriteMode::Sao;
  if (!opts_ || burn_write_opts_set_write_type(opts_, sao ? BURN_WRITE_SAO : BURN_WRITE_TAO,
                                               sao ? BURN_BLOCK_SAO : BURN_BLOCK_RAW0) != 1)
    return refuse(QStringLiteral("The drive cannot write audio %1.").arg(sao ? "in one session" : "track by track"));
  // A real write, never libburn's simulation.
  burn_write_opts_set_simulate(opts_, 0);
  burn_write_opts_set_underrun_proof(opts_, 1);
  burn_write_opts_set_perform_opc(opts_, 1);
  // No further session may follow, so the finished disc is closed.
  burn_write_opts_set_multi(opts_, 0);
  // Read speed 0 and write speed 0 ask libburn for the fastest, so a speed of 0 means as fast as
  // the drive writes.
  burn_drive_set_speed(drive_, 0, speed);

  char reasons[BURN_REASONS_LEN] = {};
  // libburn's own check of the planned disc against the drive and the medium, run silently, with
  // its reasons collected as text.
  if (burn_precheck_write(opts_, disc_, reasons, 1) <= 0)
    return refuse(QStringLiteral("The disc cannot be written: %1").arg(QString::fromLocal8Bit(reasons).trimmed()));

  // Returns once the write is under way; libburn writes on its own thread, and Poll follows it.
  burn_disc_write(opts_, disc_);
  writing_ = true;
  return true;
}

WriteStatus LibburnDrive::Poll() {
  WriteStatus status;
  status.bytesTotal = bytesTotal_;
  if (!writing_ || !drive_) return status;
  burn_progress progress{};
  const burn_drive_status state = burn_drive_get_status(drive_, &progress);
  // buffered_bytes counts what libburn has taken from the sources; clamping it to 0 through the
  // total keeps the percent in range.
  status.bytesDone = std::clamp<std::int64_t>(progress.buffered_bytes, 0, bytesTotal_);
  if (state != BURN_DRIVE_IDLE) {
    status.running = true;
    return status;
  }
  status.succeeded = burn_drive_wrote_well(drive_) != 0;
  if (!status.succeeded) {
    // The last track whose reader failed gives the error; a reader failure is preferred to
    // libburn's text, and libburn's text to the plain message.
    for (const auto& reader : readers_)
      if (!reader->error().isEmpty()) status.error = reader->error();
    const QString library = TakeLibburnFailures();
    if (status.error.isEmpty()) status.error = library;
    if (status.error.isEmpty()) status.error = QStringLiteral("The drive did not finish the disc.");
  } else {
    // A finished write counts as all bytes done, whatever the last progress said.
    status.bytesDone = bytesTotal_;
    TakeLibburnFailures();
  }
  writing_ = false;
  // The write's state is freed and the drive released, so Disc and WriteSpeeds may grab the drive
  // again.
  FreeWrite();
  Release();
  return status;
}

void LibburnDrive::Cancel() {
  if (writing_ && drive_) burn_drive_cancel(drive_);
}

void LibburnDrive::FreeWrite() {
  if (opts_) burn_write_opts_free(opts_);
  if (disc_) burn_disc_free(disc_);
  opts_ = nullptr;
  disc_ = nullptr;
  // Drops our share of the readers; a reader still held by a source lives until libburn frees that
  // source.
  readers_.clear();
}

}  // namespace platform::burn
