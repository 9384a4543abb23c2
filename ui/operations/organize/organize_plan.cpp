/*
 * Turns one album's computed targets and the preview's marks into an ordered list of file pairs,
 * then carries them out. PlanAlbum skips songs that have no target, songs marked X in the preview
 * and songs whose target is taken by a file the user kept. It marks the pairs that may replace a
 * file marked X and orders the pairs so that a target which is another pair's source waits for
 * that pair. RunAlbumPlan renames within one file system and stages copies across file systems,
 * syncs each target folder once, and only then places or finishes the copies. Leftover X-marked
 * files are removed only when every pair succeeded.
 */
#include "ui/operations/organize/organize_plan.h"

#include <sys/stat.h>

#include <QHash>
#include <QSet>
#include <utility>

#include "core/letter_case.h"
#include "core/native_names.h"
#include "core/path_text.h"

namespace ui::organize {

namespace {

using core::ExistingTarget;
using core::FileOutcome;
using core::FileResult;

const PreviewRow* proposedRowOf(const PreviewMarks* marks, int song) {
  if (!marks) return nullptr;
  for (const PreviewRow& row : marks->proposed) {
    if (row.song == song) return &row;
  }
  return nullptr;
}

// Only an exact path match in state Skip (the X mark) counts; a null Marks means no preview was
// shown, so nothing is marked.
bool markedForDeletion(const PreviewMarks* marks, const QString& path) {
  if (!marks) return false;
  for (const PreviewRow& file : marks->existing) {
    if (file.fullPath == path && file.state == kStateSkip) return true;
  }
  return false;
}

// A pair whose target is still the source of a pair not yet run goes after
// it, so an album can trade names among its songs; pairs in a ring keep
// their order (their rename then finds the name taken and fails cleanly).
QList<PlannedPair> ordered(QList<PlannedPair> pending) {
  QList<PlannedPair> done;
  while (!pending.isEmpty()) {
    QSet<QString> sources;
    // Sources are gathered anew each round, so a pair already taken no longer blocks the target
    // that was its source.
    for (const PlannedPair& pair : pending) sources.insert(pair.source);
    bool moved = false;
    for (qsizetype i = 0; i < pending.size(); ++i) {
      const PlannedPair& pair = pending.at(i);
      // A pair may go when its target is not a pending source. With A→B and B→C pending, B→C goes
      // first and then A→B. Paths match by exact text.
      if (pair.target != pair.source && sources.contains(pair.target)) continue;
      done.append(pending.takeAt(i));
      moved = true;
      break;
    }
    // Nothing could go: the rest form a ring and are appended in their given order.
    if (!moved) {
      done.append(pending);
      break;
    }
  }
  return done;
}

NotDone notDone(const PlannedPair& pair, const QString& reason) { return {pair.song, pair.source, reason}; }

}  // namespace

ExistsProbe DiskExists() {
  return [](const QString& path) {
    struct stat info;
    // lstat does not follow links, so a dangling link counts as a file there; an empty path never
    // exists.
    return !path.isEmpty() && ::lstat(core::EncodeFileName(path).constData(), &info) == 0;
  };
}

AlbumPlan PlanAlbum(const AlbumTargets& targets, const PreviewMarks* marks, const ExistsProbe& exists) {
  AlbumPlan plan;
  QSet<QString> sources;
  for (const SongTarget& song : targets.songs) sources.insert(song.source);
  if (marks) {
    // The original paths of the preview rows count as sources too, so those files are never
    // replaced or removed.
    for (const PreviewRow& row : marks->proposed) sources.insert(row.original);
  }

  // A file that is some song's own, by its name or under another spelling
  // of letter case on a file system that ignores case.
  auto isSource = [&](const QString& path) {
    if (sources.contains(path)) return true;
    for (const QString& source : sources)
      if (core::IsSameEntryInOtherCase(source, path)) return true;
    return false;
  };

  QList<PlannedPair> pairs;
  QSet<QString> replaced;
  for (const SongTarget& song : targets.songs) {
    if (song.target.isEmpty()) {
      // The reason from the target computation is kept.
      plan.skipped.append({song.song, song.source, song.skipped});
      continue;
    }
    PlannedPair pair{song.song, song.source, song.target, ExistingTarget::Keep, song.inPlace};
    if (!song.inPlace) {
      const PreviewRow* row = proposedRowOf(marks, song.song);
      if (marks && row && row->state == kStateSkip) {
        plan.skipped.append({song.song, song.source, QStringLiteral("skipped in the preview")});
        continue;
      }
      // A target that is itself a source stays Keep, because the ordering lets that source leave
      // first.
      if (exists(song.target) && !sources.contains(song.target)) {
        if (core::IsSameEntryInOtherCase(song.source, song.target)) {
          // The song itself, on a file system that ignores case: its name
          // takes the new spelling in its folder, as that folder is spelled.
          pair.target = core::ExtractCleanPath(song.source) + core::ExtractCleanName(song.target);
          // A source song.mp3 whose target is Song.mp3 becomes a rename to Song.mp3 in its own
          // folder; when only the folder part differs in case, target equals source and the pair
          // counts as in place.
          pair.inPlace = pair.target == song.source;
        } else if (!markedForDeletion(marks, song.target)) {
          plan.skipped.append({song.song, song.source, QStringLiteral("a file of that name is kept there")});
          continue;
        } else {
          // Only a file the user marked X is replaced; it is recorded so that removeAfter leaves
          // it alone.
          pair.existing = ExistingTarget::Replace;
          replaced.insert(song.target);
          plan.replaced.append(song.target);
        }
      }
    }
    pairs.append(pair);
  }
  plan.pairs = ordered(pairs);

  if (marks) {
    for (const PreviewRow& file : marks->existing) {
      // An X-marked existing file goes after the run only when no pair replaces it and it is no
      // song's source under any letter case; duplicates are dropped.
      if (file.state != kStateSkip || replaced.contains(file.fullPath) || isSource(file.fullPath)) continue;
      if (!plan.removeAfter.contains(file.fullPath)) plan.removeAfter.append(file.fullPath);
    }
  }
  return plan;
}

AlbumRun RunAlbumPlan(const AlbumPlan& plan, RunMode mode, const RunCallbacks& callbacks) {
  AlbumRun run;
  // Every pair starts as Failed, so results stay indexed by pair and a pair never reached keeps
  // that outcome.
  for (qsizetype i = 0; i < plan.pairs.size(); ++i) run.results.append(FileResult{FileOutcome::Failed, 0});
  auto report = [&](qsizetype i, const FileResult& result) {
    run.results[i] = result;
    const PlannedPair& pair = plan.pairs.at(i);
    // A replacement is counted only when the pair ends Done.
    if (result.outcome == FileOutcome::Done && pair.existing == ExistingTarget::Replace)
      run.replaced.append(pair.target);
    if (!result.ok()) run.failed.append(notDone(plan.pairs.at(i), core::FileOutcomeText(result.outcome)));
    if (callbacks.pairDone) callbacks.pairDone(plan.pairs.at(i), result);
  };

  // Copies wait under temporary names for one sync before they take their
  // names and, in a move, their sources go.
  QList<std::pair<qsizetype, core::StagedCopy>> staged;
  QStringList syncFolders;
  for (qsizetype i = 0; i < plan.pairs.size(); ++i) {
    const PlannedPair& pair = plan.pairs.at(i);
    // A stop lists the current pair and every later one as "stopped"; none of them goes through
    // pairDone, and their results stay Failed.
    if (callbacks.stopRequested && callbacks.stopRequested()) {
      run.stopped = true;
      for (qsizetype j = i; j < plan.pairs.size(); ++j)
        run.failed.append(notDone(plan.pairs.at(j), QStringLiteral("stopped")));
      break;
    }
    if (pair.inPlace) {
      report(i, {FileOutcome::AlreadyThere, 0});
      continue;
    }
    FileResult result;
    if (mode == RunMode::Move) {
      result = core::RenameFileChecked(pair.source, pair.target, pair.existing);
      // Only a rename refused for crossing file systems falls through to copying; any other
      // outcome, success or failure, is final.
      if (result.outcome != FileOutcome::OtherFileSystem) {
        report(i, result);
        continue;
      }
      // The source is checked for removal before anything is copied, so a move that could not
      // delete its source copies nothing.
      result = core::CheckRemovable(pair.source);
      if (!result.ok()) {
        report(i, result);
        continue;
      }
    }
    core::StagedCopy copy;
    // Both modes stage the copy and defer its sync. A failure, or AlreadyThere from staging, is
    // reported at once and nothing is staged.
    result = core::StageCopy(pair.source, pair.target, pair.existing, core::SyncMode::Later, copy);
    if (!result.ok() || result.outcome == FileOutcome::AlreadyThere) {
      report(i, result);
      continue;
    }
    staged.append({i, copy});
    const QString folder = core::ExtractCleanPath(pair.target);
    if (!syncFolders.contains(folder)) syncFolders.append(folder);
  }

  bool synced = true;
  // The sync call stands before the &&, so every folder is synced even after one fails; a single
  // failed sync fails all staged copies.
  for (const QString& folder : syncFolders) synced = core::SyncFileSystemOf(folder) && synced;
  for (const auto& [i, copy] : staged) {
    if (!synced) {
      // The copies may not have reached the disk: the sources stay, the copies go.
      core::DropStagedCopy(copy);
      // A staged copy is never placed without a sync: it is dropped and EIO is reported.
      report(i, {FileOutcome::Failed, EIO});
    } else if (mode == RunMode::Move) {
      report(i, core::FinishMoveByCopy(copy));
    } else {
      report(i, core::PlaceStagedCopy(copy));
    }
  }

  // allDone needs no stop and an ok result for every pair, so the prefilled Failed of an unreached
  // pair blocks it.
  run.allDone = !run.stopped;
  for (const FileResult& result : run.results) run.allDone = run.allDone && result.ok();
  if (run.allDone) {
    for (const QString& path : plan.removeAfter) {
      if (core::RemoveFile(path)) {
        run.removed.append(path);
      } else {
        // A file that will not go is listed with song -1, since it belongs to no song.
        run.notRemoved.append({-1, path, QStringLiteral("could not be deleted")});
      }
    }
  }
  return run;
}

QList<NotDone> NotDoneOf(const AlbumPlan& plan, const AlbumRun& run) {
  // Skips from planning come first, then failures of the run, then removals that failed.
  QList<NotDone> all = plan.skipped;
  all.append(run.failed);
  all.append(run.notRemoved);
  return all;
}

}  // namespace ui::organize
