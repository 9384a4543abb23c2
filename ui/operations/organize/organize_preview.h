#pragma once
// The marks of the organize preview, without widgets: the files an organize
// or copy proposes to write into an album's target folder, the audio files
// already there, and which to write, keep or delete. The preview dialog
// (TSelectOrganize1) shows these rows and forwards its clicks here.
//
// Paths are compared exactly (Linux names are case-sensitive): a proposed
// file matches an existing one when their paths are equal once both
// extensions are removed, so "song.mp3" meets "song.flac" but not "Song.mp3".

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/tag_record.h"
#include "ui/operations/organize/organize_targets.h"

namespace ui::organize {

// Row states: 0 and 2 write (proposed) or keep (existing), 3 skip (proposed)
// or delete (existing), 1 an existing file no proposed file replaces.
inline constexpr int kStateNew = 0;
inline constexpr int kStateOrphan = 1;
inline constexpr int kStateKeep = 2;
inline constexpr int kStateSkip = 3;

// "√" for 0 and 2, "X" for 3, "‼" for anything else.
QString PreviewStateText(int state);
// Bit rate, a blank and the channel-mode name: "192 Joint".
QString KbpsText(int bitrate, int channelMode);

struct PreviewRow {
  QString name;           // column 0: the file name of FullPath
  qint64 sizeKB = 0;      // column 1
  QString kbps;           // column 2
  QString khz;            // column 3
  int state = kStateNew;  // column 4
  QString fullPath;       // column 5: the target (proposed) or the file (existing)
  QString original;       // column 6: the source (proposed); empty (existing)
  int song = -1;          // proposed: index of its song in the album's songs
};

// A proposed row for Song from what the tag reader found in its file.
PreviewRow ProposedRow(const SongTarget& song, const core::TTAGRec& info);
// An existing-file row for Path.
PreviewRow ExistingRow(const QString& path, const core::TTAGRec& info);

// The size in KB (size div 1024) of the file at a path; nullopt when no file is there.
using FileSizeProbe = std::function<std::optional<qint64>(const QString& path)>;
FileSizeProbe DiskFileSizes();

class PreviewMarks {
 public:
  QList<PreviewRow> proposed;  // left list
  QList<PreviewRow> existing;  // right list

  // Proposed rows: 2 when the target is free or is the song's own file
  // (extensions aside), 3 when a file at least as large is there, 2 when a
  // smaller one is.
  void VerifySongs1(const FileSizeProbe& sizes);
  // Existing rows against the first proposed row of the same path
  // (extensions aside): 3 (delete) when the proposed file is larger, else 2
  // (keep), and the proposed row 3 when the existing file is larger; 1 when
  // no proposed file matches.
  void VerifySongs2();

  // A click toggles the row (3 -> 2, else 3). Without Ctrl the rows of the
  // other list with exactly that path follow: an existing file is deleted
  // while its proposed file is written and kept while it is skipped, and
  // the other way round; an existing file that no proposed file matches and
  // that is kept shows 1.
  void ClickProposed(int row, bool ctrl);
  void ClickExisting(int row, bool ctrl);
  // "Select all new files!": every proposed row 2, every existing row 3.
  void SelectAllNew();
  // "Select all existing files!": every proposed row 3, every existing row 2.
  void SelectAllExisting();

  // "<rows not 3>/<rows> <word>" for a list.
  static QString LabelText(const QList<PreviewRow>& rows, const QString& word);
};

}  // namespace ui::organize
