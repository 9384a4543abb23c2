/*
 * Builds and edits the rows of the organize preview: proposed rows for incoming songs at their
 * targets, and existing rows for files already in the target folder. VerifySongs1 and VerifySongs2
 * set the first marks by comparing sizes in KB. The click and select-all methods then change those
 * marks, pairing a proposed row with the existing row at the same path so that keeping one marks
 * the other X.
 */
#include "ui/operations/organize/organize_preview.h"

#include <sys/stat.h>

#include "core/letter_case.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/value_helpers.h"

namespace ui::organize {

namespace {

// The path without the extension of its last component.
QString withoutExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // The dot must come after the first character of the last component: "/a/.hidden" and
  // "/a/b.c/song" stay whole, while "/a/song.mp3" becomes "/a/song".
  return dot > slash + 1 ? path.left(dot) : path;
}

// The same path but for the extension, or one file under two spellings of
// letter case on a file system that ignores case (the song itself there).
bool samePathAsideExtension(const QString& a, const QString& b) {
  // Case is checked in both directions, with the arguments of IsSameEntryInOtherCase swapped too.
  return withoutExtension(a) == withoutExtension(b) || core::IsSameEntryInOtherCase(a, b) ||
         core::IsSameEntryInOtherCase(b, a);
}

// Any state other than Skip, New and Orphan included, toggles to Skip; only Skip becomes Keep.
int toggled(int state) { return state == kStateSkip ? kStateKeep : kStateSkip; }

PreviewRow rowFor(const QString& fullPath, const core::TTAGRec& info) {
  PreviewRow row;
  row.fullPath = fullPath;
  row.name = core::ExtractCleanName(fullPath);
  // Sizes are whole KB rounded down, as DiskFileSizes reports them, so both sides compare alike.
  row.sizeKB = info.filesize / 1024;
  row.kbps = KbpsText(info.bitrate, info.channelmode);
  row.khz = core::FormatSampleRate(info.samplerate);
  return row;
}

}  // namespace

QString PreviewStateText(int state) {
  // New and Keep share one mark; every state besides those and Skip, kStateOrphan among them, gets
  // a third mark.
  switch (state) {
    case kStateNew:
    case kStateKeep:
      return QStringLiteral("\u221A");
    case kStateSkip:
      return QStringLiteral("X");
    default:
      return QStringLiteral("\u203C");
  }
}

QString KbpsText(int bitrate, int channelMode) {
  static const char* const kModes[] = {"Unknown", "Mono", "Stereo", "Joint", "Dual"};
  // Modes outside 0 to 4 read as "Unknown"; bitrate 192 with mode 3 gives "192 Joint".
  const char* mode = channelMode >= 0 && channelMode <= 4 ? kModes[channelMode] : kModes[0];
  return QString::number(bitrate) + u' ' + QString::fromLatin1(mode);
}

PreviewRow ProposedRow(const SongTarget& song, const core::TTAGRec& info) {
  PreviewRow row = rowFor(song.target, info);
  row.original = song.source;
  row.song = song.song;
  return row;
}

PreviewRow ExistingRow(const QString& path, const core::TTAGRec& info) { return rowFor(path, info); }

FileSizeProbe DiskFileSizes() {
  return [](const QString& path) -> std::optional<qint64> {
    struct stat info;
    // stat follows links; a missing file, a directory or an empty path gives no size.
    if (path.isEmpty() || ::stat(core::EncodeFileName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
      return std::nullopt;
    return qint64(info.st_size) / 1024;
  };
}

void PreviewMarks::VerifySongs1(const FileSizeProbe& sizes) {
  for (PreviewRow& row : proposed) {
    row.state = kStateNew;
    const std::optional<qint64> there = sizes(row.fullPath);
    if (!there) {
      row.state = kStateKeep;
    } else if (samePathAsideExtension(row.original, row.fullPath)) {
      row.state = kStateKeep;
    } else {
      // The incoming song is marked X unless it is strictly larger than the file there: 5000 KB
      // against 5000 gives 5000 > 4999 and X, while against 4999 it stays kept.
      row.state = *there > row.sizeKB - 1 ? kStateSkip : kStateKeep;
    }
  }
}

void PreviewMarks::VerifySongs2() {
  for (PreviewRow& file : existing) {
    file.state = kStateNew;
    PreviewRow* match = nullptr;
    for (PreviewRow& row : proposed) {
      if (samePathAsideExtension(row.fullPath, file.fullPath)) {
        match = &row;
        break;
      }
    }
    if (!match) {
      // No incoming song takes this file's place.
      file.state = kStateOrphan;
      continue;
    }
    // Only the first proposed row matching by path aside extension counts. An incoming file more
    // than 1 KB smaller turns X even if VerifySongs1 kept it (5000 against 5002 gives 5001 <
    // 5002). The existing file turns X only when the incoming one exceeds it by more than 1 KB, so
    // within 1 KB both can stay kept.
    if (match->sizeKB + 1 < file.sizeKB) match->state = kStateSkip;
    file.state = match->sizeKB - 1 > file.sizeKB ? kStateSkip : kStateKeep;
  }
}

void PreviewMarks::ClickProposed(int index, bool ctrl) {
  if (index < 0 || index >= proposed.size()) return;
  PreviewRow& row = proposed[index];
  row.state = toggled(row.state);
  if (ctrl) return;
  for (PreviewRow& file : existing) {
    // Unlike the verify steps, matching here is by exact path; Ctrl toggles this one row alone.
    if (file.fullPath == row.fullPath) file.state = row.state != kStateSkip ? kStateSkip : kStateKeep;
  }
}

void PreviewMarks::ClickExisting(int index, bool ctrl) {
  if (index < 0 || index >= existing.size()) return;
  PreviewRow& file = existing[index];
  file.state = toggled(file.state);
  if (ctrl) return;
  bool matched = false;
  for (PreviewRow& row : proposed) {
    if (row.fullPath != file.fullPath) continue;
    matched = true;
    row.state = file.state != kStateSkip ? kStateSkip : kStateKeep;
  }
  // An existing file that is kept but has no incoming counterpart shows as Orphan instead of Keep.
  if (!matched && file.state == kStateKeep) file.state = kStateOrphan;
}

void PreviewMarks::SelectAllNew() {
  for (PreviewRow& row : proposed) row.state = kStateKeep;
  for (PreviewRow& file : existing) file.state = kStateSkip;
}

void PreviewMarks::SelectAllExisting() {
  for (PreviewRow& row : proposed) row.state = kStateSkip;
  for (PreviewRow& file : existing) file.state = kStateKeep;
}

QString PreviewMarks::LabelText(const QList<PreviewRow>& rows, const QString& word) {
  qsizetype kept = 0;
  for (const PreviewRow& row : rows) kept += row.state != kStateSkip ? 1 : 0;
  // Rows not marked X count as kept: 3 rows with one X and the word "files" give "2/3 files".
  return QStringLiteral("%1/%2 %3").arg(kept).arg(rows.size()).arg(word);
}

}  // namespace ui::organize
