#pragma once
// What organize and copy do with one album's files, decided before anything
// is touched, and the run of that plan.
//
// The rules the plan keeps:
//  - nothing is replaced unless the user marked the existing file X in the
//    preview; a kept file is never written over (its incoming song is
//    skipped and named);
//  - an existing file marked X that an incoming song has the same path as is
//    replaced by it: in one step (a rename over it) on one file system;
//    across file systems it stays aside until the song's source is gone and
//    comes back when the source cannot go. One that no incoming file
//    replaces is removed only after every pair of the album succeeded;
//  - a file that is itself the source of one of the album's songs is never
//    replaced or removed, also where a file system that ignores letter case
//    finds it under another spelling; a song whose target is its own file so
//    spelled is renamed to that spelling in its own folder;
//  - a song already at its target counts as done.
//
// The main window checks the root first (core::CheckWritableFolder), then per album:
//   AlbumTargets targets = ComputeAlbumTargets(root, songs, album, templates);
//   AlbumPlan plan = preview shown ? PlanAlbum(targets, &dialog's marks, ...) : PlanAlbum(targets, nullptr, ...);
//   AlbumRun run = RunAlbumPlan(plan, mode, callbacks);   // rows follow in callbacks.pairDone
//   if (run.allDone) { pictures, MoveFolderRest, folder pictures ... }
// and drops the library rows of the files in run.replaced and run.removed.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/file_operations.h"
#include "ui/operations/organize/organize_preview.h"
#include "ui/operations/organize/organize_targets.h"

namespace ui::organize {

// One song file to move or copy.
struct PlannedPair {
  int song = -1;
  QString source;
  QString target;
  core::ExistingTarget existing = core::ExistingTarget::Keep;  // Replace only over a file marked X
  bool inPlace = false;                                        // already there: nothing to do
};

struct AlbumPlan {
  QList<PlannedPair> pairs;  // in the order to run them
  QStringList replaced;      // existing files an incoming song replaces
  QStringList removeAfter;   // existing files marked X that go once every pair succeeded
  QList<NotDone> skipped;    // songs that are neither moved nor copied, and why
};

// A file is at Path (any kind, links not followed).
using ExistsProbe = std::function<bool(const QString& path)>;
ExistsProbe DiskExists();

// The plan of one album. Marks: the preview's rows after it closed with
// Select, or null when no preview was shown (the target folder was new).
AlbumPlan PlanAlbum(const AlbumTargets& targets, const PreviewMarks* marks, const ExistsProbe& exists);

enum class RunMode { Move, Copy };

struct RunCallbacks {
  // Asked before each pair: true ends the run after the file in hand (Escape).
  std::function<bool()> stopRequested;
  // Right after each pair reached its place, or failed: the song row follows
  // its own file here (organize), or the footer counts (copy). A pair moved
  // across file systems is reported after the album's sync, so the calls
  // need not come in pair order; pairs not reached (stop) get no call.
  std::function<void(const PlannedPair& pair, const core::FileResult& result)> pairDone;
};

struct AlbumRun {
  QList<core::FileResult> results;  // one per pair of the plan
  bool allDone = false;             // every pair done or in place, and no stop
  bool stopped = false;
  QList<NotDone> failed;      // pairs that failed or were not reached, and why
  QStringList replaced;       // files of plan.replaced that their incoming song replaced
  QStringList removed;        // files of plan.removeAfter that are gone
  QList<NotDone> notRemoved;  // those that could not be removed
};

// Runs the plan: renames on one file system; across file systems every file
// is copied under a temporary name first, the target's file system is synced
// once (syncfs), and only then does each copy take its name and its source
// go (a source that cannot be removed takes its copy back, and a file marked
// X that the copy replaced returns). Copy mode copies, syncs once, then names
// the copies. The files of removeAfter go only when allDone.
AlbumRun RunAlbumPlan(const AlbumPlan& plan, RunMode mode, const RunCallbacks& callbacks = {});

// Every NotDone of a plan and its run, in the order they arose.
QList<NotDone> NotDoneOf(const AlbumPlan& plan, const AlbumRun& run);

}  // namespace ui::organize
