#include "ui/operations/organize/organize_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/extended_attributes.h"
#include "core/folder_cache.h"
#include "core/path_text.h"
#include "tests/support/application.h"
#include "tests/support/namespace_run.h"
#include "tests/support/other_user.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/operations/organize/organize_test_rows.h"
#include "ui/operations/organize/organize_folders.h"

namespace {

using namespace ui::organize;
using core::ExistingTarget;
using core::FileOutcome;
using organize_test::Album;
using organize_test::Song;

const TargetTemplates kTemplates{"ARTIST\\ALBUM\\TRACK TITLE", "V\\ALBUM\\TRACK TITLE"};

QByteArray Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray Sha(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

bool OnTwoFileSystems(const QString& a, const QString& b) {
  struct stat first, second;
  return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
         first.st_dev != second.st_dev;
}

QStringList Temporaries(const QString& folder) {
  QStringList found;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (info.fileName().startsWith(".orbelanto-")) found << info.filePath();
    if (info.isDir()) found << Temporaries(info.filePath());
  }
  return found;
}

// A FAT drive (a dosfstools image through fusefat) in Base for the test's
// length: names that differ only in case are one file there.
class FatDrive {
 public:
  explicit FatDrive(const QString& base) : image_(base + "/fat.img"), path_(base + "/fat") {
    QDir().mkpath(path_);
    const auto made = test_support::RunTool("mkfs.vfat", {"-C", image_, "8192"});
    made_ = made.exitCode == 0;
    why_ = made.err.toStdString();
    if (!made_) return;
    const auto mounted = test_support::RunTool("fusefat", {"-o", "rw+", image_, path_});
    mounted_ = mounted.exitCode == 0;
    why_ = "fusefat refused: " + mounted.err.toStdString();
  }
  ~FatDrive() {
    if (mounted_) test_support::RunTool("fusermount", {"-u", path_});
  }
  FatDrive(const FatDrive&) = delete;
  FatDrive& operator=(const FatDrive&) = delete;
  bool Made() const { return made_; }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const QString& Path() const { return path_; }

 private:
  QString image_, path_;
  bool made_ = false, mounted_ = false;
  std::string why_;
};

class OrganizePlan : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    base_ = QDir(dir_.path()).canonicalPath();
    old_ = base_ + "/old/";
    root_ = base_ + "/Music";
    target_ = root_ + "/Band/Gold/";
  }
  void TearDown() override { core::ClearFolderCache(); }

  // Songs "01 A" .. in the old folder, each with bytes of its own.
  QList<SongRow> Songs(int count) {
    QList<SongRow> songs;
    for (int i = 1; i <= count; ++i) {
      const QString file = old_ + QString("%1.mp3").arg(i);
      shas_[file] = Write(file, QByteArray(10240 * i, char('a' + i)));
      songs.append(Song(file, QString(QChar('A' + i - 1)), QString("0%1").arg(i)));
    }
    return songs;
  }
  // The preview of a target folder, verified as the dialog does.
  PreviewMarks Preview(const AlbumTargets& targets, const QStringList& existing) {
    PreviewMarks marks;
    for (const SongTarget& song : targets.songs) {
      if (song.target.isEmpty()) continue;
      core::TTAGRec info;
      info.filesize = QFileInfo(song.source).size();
      marks.proposed.append(ProposedRow(song, info));
    }
    for (const QString& path : existing) {
      core::TTAGRec info;
      info.filesize = QFileInfo(path).size();
      marks.existing.append(ExistingRow(path, info));
    }
    marks.VerifySongs1(DiskFileSizes());
    marks.VerifySongs2();
    return marks;
  }
  int StateOf(const QList<PreviewRow>& rows, const QString& path) {
    for (const PreviewRow& row : rows)
      if (row.fullPath == path) return row.state;
    return -1;
  }
  void SetState(QList<PreviewRow>& rows, const QString& path, int state) {
    for (PreviewRow& row : rows)
      if (row.fullPath == path) row.state = state;
  }

  QTemporaryDir dir_;
  QString base_, old_, root_, target_;
  QMap<QString, QByteArray> shas_;
};

TEST_F(OrganizePlan, ANewFolderTakesEverySongAndRowsFollowEachMove) {
  const QList<SongRow> songs = Songs(3);
  const AlbumTargets targets = ComputeAlbumTargets(root_, songs, Album(old_), kTemplates);
  const AlbumPlan plan = PlanAlbum(targets, nullptr, DiskExists());
  ASSERT_EQ(plan.pairs.size(), 3);
  QStringList followed;
  const AlbumRun run = RunAlbumPlan(plan, RunMode::Move, {{}, [&](const PlannedPair& pair, const core::FileResult& r) {
                                                            EXPECT_TRUE(r.ok());
                                                            EXPECT_TRUE(Exists(pair.target));  // the file is there now
                                                            followed << pair.target;
                                                          }});
  EXPECT_TRUE(run.allDone);
  EXPECT_EQ(followed, targets.Targets());
  for (const SongTarget& song : targets.songs) {
    EXPECT_FALSE(Exists(song.source));
    EXPECT_EQ(Sha(song.target), shas_[song.source]);
  }
  EXPECT_TRUE(NotDoneOf(plan, run).isEmpty());
}

TEST_F(OrganizePlan, AFileMarkedXIsReplacedInOneStepOrRemovedOnlyAfterEveryMove) {
  const QList<SongRow> songs = Songs(2);
  const AlbumTargets targets = ComputeAlbumTargets(root_, songs, Album(old_), kTemplates);
  const QString same = targets.songs[0].target;                 // "01 A.mp3": replaced by song 1
  const QString other = target_ + "02 B.flac";                  // song 2 in another format: removed after
  const QByteArray keptSha = Write(target_ + "99 Z.mp3", "z");  // no song replaces it: kept
  Write(same, "small");
  Write(other, "small flac");
  PreviewMarks marks = Preview(targets, {same, other, target_ + "99 Z.mp3"});
  EXPECT_EQ(StateOf(marks.existing, same), kStateSkip);
  EXPECT_EQ(StateOf(marks.existing, other), kStateSkip);
  EXPECT_EQ(StateOf(marks.existing, target_ + "99 Z.mp3"), kStateOrphan);

  const AlbumPlan plan = PlanAlbum(targets, &marks, DiskExists());
  ASSERT_EQ(plan.pairs.size(), 2);
  EXPECT_EQ(plan.pairs[0].existing, ExistingTarget::Replace);
  EXPECT_EQ(plan.pairs[1].existing, ExistingTarget::Keep);
  EXPECT_EQ(plan.replaced, QStringList({same}));
  EXPECT_EQ(plan.removeAfter, QStringList({other}));

  // Before any move nothing is gone; when a move fails, nothing is removed.
  EXPECT_TRUE(Exists(other));
  QFile::remove(songs[1].FileName());
  AlbumRun run = RunAlbumPlan(plan, RunMode::Move);
  EXPECT_FALSE(run.allDone);
  EXPECT_EQ(run.results[0].outcome, FileOutcome::Done);
  EXPECT_EQ(run.results[1].outcome, FileOutcome::SourceGone);
  EXPECT_EQ(Sha(same), shas_[songs[0].FileName()]);
  EXPECT_EQ(run.replaced, QStringList({same}));
  EXPECT_TRUE(Exists(other));
  EXPECT_TRUE(run.removed.isEmpty());
  const QList<NotDone> missed = NotDoneOf(plan, run);
  ASSERT_EQ(missed.size(), 1);
  EXPECT_EQ(missed[0].song, 1);
  EXPECT_EQ(missed[0].reason, "the file is gone");

  // Once every move succeeds, the marked file goes and the kept one stays.
  Write(songs[1].FileName(), "again");
  AlbumPlan second = plan;
  second.pairs.removeFirst();
  run = RunAlbumPlan(second, RunMode::Move);
  EXPECT_TRUE(run.allDone);
  EXPECT_EQ(run.removed, QStringList({other}));
  EXPECT_FALSE(Exists(other));
  EXPECT_EQ(Sha(target_ + "99 Z.mp3"), keptSha);
  EXPECT_TRUE(Temporaries(base_).isEmpty());
}

TEST_F(OrganizePlan, AKeptFileIsNeverWrittenOverAndSkipsAreNamed) {
  const QList<SongRow> songs = Songs(3);
  const AlbumTargets targets = ComputeAlbumTargets(root_, songs, Album(old_), kTemplates);
  const QByteArray big = Write(targets.songs[0].target, QByteArray(50000, 'x'));  // larger: kept, song 1 skipped
  const QByteArray small = Write(targets.songs[1].target, "s");  // smaller: marked X, then kept by hand
  PreviewMarks marks = Preview(targets, {targets.songs[0].target, targets.songs[1].target});
  EXPECT_EQ(marks.proposed[0].state, kStateSkip);
  // The user keeps the small file with Ctrl, leaving its song marked to write.
  const int row = marks.existing[0].fullPath == targets.songs[1].target ? 0 : 1;
  marks.ClickExisting(row, true);
  EXPECT_EQ(marks.existing[row].state, kStateKeep);
  EXPECT_EQ(marks.proposed[1].state, kStateKeep);
  const AlbumPlan plan = PlanAlbum(targets, &marks, DiskExists());
  ASSERT_EQ(plan.pairs.size(), 1);
  EXPECT_EQ(plan.pairs[0].song, 2);
  ASSERT_EQ(plan.skipped.size(), 2);
  EXPECT_EQ(plan.skipped[0].reason, "skipped in the preview");
  EXPECT_EQ(plan.skipped[1].reason, "a file of that name is kept there");
  EXPECT_TRUE(RunAlbumPlan(plan, RunMode::Move).allDone);
  EXPECT_EQ(Sha(targets.songs[0].target), big);
  EXPECT_EQ(Sha(targets.songs[1].target), small);
  EXPECT_EQ(Sha(songs[0].FileName()), shas_[songs[0].FileName()]);
  EXPECT_EQ(Sha(songs[1].FileName()), shas_[songs[1].FileName()]);
}

// With "Music/Band" a file, no song can reach "Music/Band/Gold/": each says
// that its folder cannot be made (it said "the file is gone" of songs still
// in place), and stays whole.
TEST_F(OrganizePlan, ATargetFolderThatAFileBlocksIsNamedAsTheReason) {
  const QList<SongRow> songs = Songs(2);
  Write(root_ + "/Band", "a file, not a folder");
  const AlbumTargets targets = ComputeAlbumTargets(root_, songs, Album(old_), kTemplates);
  for (const RunMode mode : {RunMode::Move, RunMode::Copy}) {
    const AlbumRun run = RunAlbumPlan(PlanAlbum(targets, nullptr, DiskExists()), mode);
    EXPECT_FALSE(run.allDone);
    ASSERT_EQ(run.failed.size(), 2);
    for (const NotDone& item : run.failed) EXPECT_EQ(item.reason, "the target folder cannot be made");
    for (const SongRow& song : songs) EXPECT_EQ(Sha(song.FileName()), shas_[song.FileName()]);
  }
  EXPECT_TRUE(Temporaries(base_).isEmpty());
}

TEST_F(OrganizePlan, ASourceAtAnotherSongsTargetIsNeverRemovedAndMovesFirst) {
  // An organized album whose files trade names: 1.mp3 becomes "02 B.mp3"'s
  // place and the other way round, all in the target folder itself.
  const QString a = target_ + "02 B.mp3";  // holds song A's bytes, must become "01 A.mp3"
  const QString b = target_ + "03 C.mp3";  // holds song B's bytes, must become "02 B.mp3"
  const QByteArray shaA = Write(a, QByteArray(3000, 'a'));
  const QByteArray shaB = Write(b, QByteArray(2000, 'b'));
  const QList<SongRow> songs = {Song(b, "B", "02"), Song(a, "A", "01")};
  const AlbumTargets targets = ComputeAlbumTargets(root_, songs, Album(target_), kTemplates);
  EXPECT_FALSE(targets.moving);
  PreviewMarks marks = Preview(targets, {a, b});
  marks.SelectAllNew();  // even marked X, a file that is a source stays a song
  const AlbumPlan plan = PlanAlbum(targets, &marks, DiskExists());
  EXPECT_TRUE(plan.removeAfter.isEmpty());
  EXPECT_TRUE(plan.replaced.isEmpty());
  ASSERT_EQ(plan.pairs.size(), 2);
  EXPECT_EQ(plan.pairs[0].source, a);  // frees "02 B.mp3" first
  const AlbumRun run = RunAlbumPlan(plan, RunMode::Move);
  EXPECT_TRUE(run.allDone);
  EXPECT_EQ(Sha(target_ + "01 A.mp3"), shaA);
  EXPECT_EQ(Sha(target_ + "02 B.mp3"), shaB);
  EXPECT_FALSE(Exists(b));
}

TEST_F(OrganizePlan, SongsInPlaceCountAsDoneAndEscapeStopsAfterTheFileInHand) {
  QList<SongRow> songs = Songs(3);
  const AlbumTargets moved = ComputeAlbumTargets(root_, songs, Album(old_), kTemplates);
  ASSERT_TRUE(RunAlbumPlan(PlanAlbum(moved, nullptr, DiskExists()), RunMode::Move).allDone);
  for (int i = 0; i < songs.size(); ++i) songs[i].values[1] = moved.songs[i].target;
  const AlbumTargets again = ComputeAlbumTargets(root_, songs, Album(target_), kTemplates);
  PreviewMarks marks = Preview(again, moved.Targets());
  for (const PreviewRow& row : marks.proposed) EXPECT_EQ(row.state, kStateKeep);
  for (const PreviewRow& row : marks.existing) EXPECT_EQ(row.state, kStateKeep);
  const AlbumPlan plan = PlanAlbum(again, &marks, DiskExists());
  const AlbumRun run = RunAlbumPlan(plan, RunMode::Move);
  EXPECT_TRUE(run.allDone);
  for (const core::FileResult& r : run.results) EXPECT_EQ(r.outcome, FileOutcome::AlreadyThere);

  // Escape after the first file: the rest are named, nothing else moves.
  const QList<SongRow> more = Songs(3);
  const AlbumPlan next =
      PlanAlbum(ComputeAlbumTargets(base_ + "/Other", more, Album(old_), kTemplates), nullptr, DiskExists());
  int asked = 0;
  const AlbumRun stopped = RunAlbumPlan(next, RunMode::Move, {[&] { return asked++ > 0; }, {}});
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.allDone);
  ASSERT_EQ(stopped.failed.size(), 2);
  EXPECT_EQ(stopped.failed[0].reason, "stopped");
  EXPECT_FALSE(Exists(more[0].FileName()));
  EXPECT_TRUE(Exists(more[1].FileName()));
  EXPECT_TRUE(Exists(more[2].FileName()));
}

TEST_F(OrganizePlan, AcrossFileSystemsEveryFileIsCopiedSyncedOnceThenItsSourceGoes) {
  QTemporaryDir shm("/dev/shm/orbelanto-organize-XXXXXX");
  if (!shm.isValid() || !OnTwoFileSystems(base_, shm.path())) GTEST_SKIP() << "no second file system at hand";
  const QList<SongRow> songs = Songs(3);
  const AlbumTargets targets = ComputeAlbumTargets(shm.path(), songs, Album(old_), kTemplates);
  const AlbumPlan plan = PlanAlbum(targets, nullptr, DiskExists());

  const AlbumRun copy = RunAlbumPlan(plan, RunMode::Copy);
  EXPECT_TRUE(copy.allDone);
  for (const SongTarget& song : targets.songs) {
    EXPECT_EQ(Sha(song.source), shas_[song.source]);
    EXPECT_EQ(Sha(song.target), shas_[song.source]);
    QFile::remove(song.target);
  }
  int followed = 0;
  const AlbumRun move = RunAlbumPlan(plan, RunMode::Move, {{}, [&](const PlannedPair& pair, const core::FileResult& r) {
                                                             EXPECT_TRUE(r.ok());
                                                             EXPECT_FALSE(Exists(pair.source));
                                                             ++followed;
                                                           }});
  EXPECT_TRUE(move.allDone);
  EXPECT_EQ(followed, 3);
  for (const SongTarget& song : targets.songs) {
    EXPECT_FALSE(Exists(song.source));
    EXPECT_EQ(Sha(song.target), shas_[song.source]);
    EXPECT_EQ(QFileInfo(song.target).canonicalFilePath().left(shm.path().size() + 1), shm.path() + "/");
  }
  EXPECT_TRUE(Temporaries(shm.path()).isEmpty());
}

// A song of root's in a sticky folder (a shared drop folder), organized by
// another user onto a file marked X on another file system: the song cannot
// leave its folder, so nothing is copied and the marked file stays. Before,
// the copy replaced the marked file, the song's removal failed, the copy was
// taken back, and the marked file was gone although nothing moved.
TEST_F(OrganizePlan, AFileMarkedXStaysWhenItsSongCannotLeaveAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  QTemporaryDir shm("/dev/shm/orbelanto-organize-XXXXXX");
  if (!shm.isValid() || !OnTwoFileSystems(base_, shm.path())) GTEST_SKIP() << "no second file system at hand";
  const QList<SongRow> songs = Songs(1);
  ASSERT_EQ(::chmod(QFile::encodeName(base_).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(old_).constData(), 01777), 0);
  const AlbumTargets targets = ComputeAlbumTargets(shm.path(), songs, Album(old_), kTemplates);
  const QString marked = targets.songs[0].target;
  Write(marked, "small");
  ASSERT_EQ(test_support::RunTool("chown", {"-R", "65534:65534", shm.path()}).exitCode, 0);
  PreviewMarks marks = Preview(targets, {marked});
  ASSERT_EQ(StateOf(marks.existing, marked), kStateSkip);
  const AlbumPlan plan = PlanAlbum(targets, &marks, DiskExists());
  ASSERT_EQ(plan.replaced, QStringList({marked}));
  const QString markedSha = test_support::RunTool("sha256sum", {marked}).out.left(64);

  AlbumRun run;
  {
    test_support::AsOtherUser other;
    if (!other.Active()) GTEST_SKIP() << other.Why();
    run = RunAlbumPlan(plan, RunMode::Move);
  }
  EXPECT_FALSE(run.allDone);
  ASSERT_EQ(run.results.size(), 1);
  EXPECT_EQ(run.results[0].outcome, FileOutcome::ReadOnly);
  EXPECT_TRUE(run.replaced.isEmpty());
  EXPECT_EQ(test_support::RunTool("sha256sum", {marked}).out.left(64), markedSha);
  EXPECT_EQ(Sha(songs[0].FileName()), shas_[songs[0].FileName()]);
  EXPECT_TRUE(Temporaries(shm.path()).isEmpty());
}

TEST_F(OrganizePlan, AFullDiskOrAReadOnlyFolderMidAlbumLeavesEverySongWholeAtOnePlace) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString full = base_ + "/full";
  const QString other = base_ + "/other";
  if (!test_support::MountTmpfs(full, "1m") || !test_support::MountTmpfs(other, "8m"))
    GTEST_SKIP() << "tmpfs refused: " << strerror(errno);
  QList<SongRow> songs;
  for (int i = 1; i <= 3; ++i) {
    const QString file = old_ + QString("%1.flac").arg(i);
    QByteArray bytes(400 * 1024, Qt::Uninitialized);
    for (char& c : bytes) c = char(QRandomGenerator::global()->generate());
    shas_[file] = Write(file, bytes);
    songs.append(Song(file, QString("Song %1").arg(i), QString("0%1").arg(i)));
  }
  // Three songs of 400 KB into 1 MB: the third finds the disk full.
  const AlbumTargets targets = ComputeAlbumTargets(full, songs, Album(old_), kTemplates);
  QList<FileOutcome> reported;
  const AlbumRun run =
      RunAlbumPlan(PlanAlbum(targets, nullptr, DiskExists()), RunMode::Move,
                   {{}, [&](const PlannedPair&, const core::FileResult& r) { reported.append(r.outcome); }});
  EXPECT_FALSE(run.allDone);
  EXPECT_EQ(reported, QList<FileOutcome>({FileOutcome::DiskFull, FileOutcome::Done, FileOutcome::Done}));
  ASSERT_EQ(run.failed.size(), 1);
  EXPECT_EQ(run.failed[0].song, 2);
  EXPECT_EQ(run.failed[0].reason, "disk full");
  for (const SongTarget& song : targets.songs) {
    const bool moved = song.song != 2;
    EXPECT_EQ(Sha(moved ? song.target : song.source), shas_[song.source]) << song.source.toStdString();
    EXPECT_EQ(Exists(song.source), !moved);
    EXPECT_EQ(Exists(song.target), moved);
  }
  EXPECT_TRUE(Temporaries(full).isEmpty());

  // A read-only album folder: nothing is copied, every song stays.
  ASSERT_TRUE(test_support::BindReadOnly(old_));
  QList<SongRow> left = {songs[2]};
  const AlbumTargets locked = ComputeAlbumTargets(other, left, Album(old_), kTemplates);
  const AlbumRun refused = RunAlbumPlan(PlanAlbum(locked, nullptr, DiskExists()), RunMode::Move);
  EXPECT_FALSE(refused.allDone);
  ASSERT_EQ(refused.failed.size(), 1);
  EXPECT_EQ(refused.failed[0].reason, "read-only");
  EXPECT_EQ(Sha(songs[2].FileName()), shas_[songs[2].FileName()]);
  EXPECT_FALSE(Exists(locked.songs[0].target));
  EXPECT_TRUE(Temporaries(other).isEmpty());
  // Copying out of it works.
  EXPECT_TRUE(RunAlbumPlan(PlanAlbum(locked, nullptr, DiskExists()), RunMode::Copy).allDone);
  EXPECT_EQ(Sha(locked.songs[0].target), shas_[songs[2].FileName()]);
}

// stat(1)'s mode and modification time of Path.
std::string ModeAndTime(const QString& path) {
  return test_support::RunTool("stat", {"-c", "%a %Y", path}).out.trimmed().toStdString();
}

// `setfattr -n user.note -v x song.mp3`, organized onto a tmpfs: each song
// arrives with its attributes, its mode and its modification time, as mv
// moves it, and so does what is left in its old folder; a copy back onto
// the first file system carries them too.
TEST_F(OrganizePlan, AMoveToAnotherFileSystemCarriesTheUsersAttributes) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString other = base_ + "/other";
  if (!test_support::MountTmpfs(other, "8m")) GTEST_SKIP() << "tmpfs refused: " << strerror(errno);
  const test_support::Unmount unmount(other);
  const QList<SongRow> songs = Songs(2);
  const QString booklet = old_ + "booklet.pdf";
  Write(booklet, "booklet");
  QMap<QString, std::string> attributes, stats;
  for (const QString& file : {songs[0].FileName(), songs[1].FileName(), booklet}) {
    const QString refused = test_support::SetUserAttribute(file, "user.note", "x");
    if (!refused.isEmpty()) GTEST_SKIP() << "this file system refuses user attributes: " << refused.toStdString();
    ASSERT_EQ(test_support::SetUserAttribute(file, "user.rating", QByteArray("\x00\x05", 2)), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    attributes[file] = test_support::UserAttributes(file).toStdString();
    stats[file] = ModeAndTime(file);
  }

  const core::AttributeLosses losses;
  const AlbumTargets targets = ComputeAlbumTargets(other, songs, Album(old_), kTemplates);
  EXPECT_TRUE(RunAlbumPlan(PlanAlbum(targets, nullptr, DiskExists()), RunMode::Move).allDone);
  EXPECT_TRUE(MoveFolderRest(old_, targets.targetFolder, true));
  QMap<QString, QString> arrived{{booklet, targets.targetFolder + "booklet.pdf"}};
  for (const SongTarget& song : targets.songs) arrived[song.source] = song.target;
  for (auto it = arrived.cbegin(); it != arrived.cend(); ++it) {
    SCOPED_TRACE(it.value().toStdString());
    EXPECT_FALSE(Exists(it.key()));
    EXPECT_EQ(test_support::UserAttributes(it.value()).toStdString(), attributes[it.key()]);
    EXPECT_EQ(ModeAndTime(it.value()), stats[it.key()]);
  }
  EXPECT_EQ(Sha(targets.songs[0].target), shas_[songs[0].FileName()]);

  QList<SongRow> moved = songs;
  for (int i = 0; i < moved.size(); ++i) moved[i].values[1] = targets.songs[i].target;
  const AlbumTargets back = ComputeAlbumTargets(base_ + "/Copied", moved, Album(targets.targetFolder), kTemplates);
  EXPECT_TRUE(RunAlbumPlan(PlanAlbum(back, nullptr, DiskExists()), RunMode::Copy).allDone);
  for (const SongTarget& song : back.songs)
    EXPECT_EQ(test_support::UserAttributes(song.target).toStdString(), attributes[songs[song.song].FileName()]);
  EXPECT_TRUE(losses.Files().isEmpty()) << losses.Files().join(' ').toStdString();
}

// A FAT drive holds no extended attributes: a song and the folder's rest
// move there all the same, as mv moves them, and each is named to the
// command, which says so.
TEST_F(OrganizePlan, ATargetThatCannotHoldTheAttributesTakesTheFilesAndNamesThem) {
  const FatDrive fat(base_);
  ASSERT_TRUE(fat.Made()) << fat.Why();
  if (!fat.Mounted()) GTEST_SKIP() << fat.Why();
  const QString drive = fat.Path();
  const QList<SongRow> songs = Songs(1);
  const QString booklet = old_ + "booklet.pdf";
  Write(booklet, "booklet");
  for (const QString& file : {songs[0].FileName(), booklet}) {
    const QString refused = test_support::SetUserAttribute(file, "user.note", "x");
    if (!refused.isEmpty()) GTEST_SKIP() << "this file system refuses user attributes: " << refused.toStdString();
  }
  const core::AttributeLosses losses;
  const AlbumTargets targets = ComputeAlbumTargets(drive, songs, Album(old_), kTemplates);
  EXPECT_TRUE(RunAlbumPlan(PlanAlbum(targets, nullptr, DiskExists()), RunMode::Move).allDone);
  EXPECT_TRUE(MoveFolderRest(old_, targets.targetFolder, true));
  EXPECT_EQ(Sha(targets.songs[0].target), shas_[songs[0].FileName()]);
  EXPECT_FALSE(Exists(songs[0].FileName()));
  EXPECT_EQ(losses.Files(), (QStringList{targets.songs[0].target, targets.targetFolder + "booklet.pdf"}));
}

// A FAT drive (a dosfstools image through fusefat): names that differ only
// in case are one file there, and this driver refuses every name that is not
// ASCII ("?" becomes "¿" in a generated name).
TEST_F(OrganizePlan, OnACaseBlindFatDriveANameOfAnotherCaseClashesAndNeverReplaces) {
  const FatDrive fat(base_);
  ASSERT_TRUE(fat.Made()) << fat.Why();
  if (!fat.Mounted()) GTEST_SKIP() << fat.Why();
  const QString drive = fat.Path();

  QList<SongRow> songs = Songs(4);
  songs[0].values[4] = "Intro";
  songs[1].values[4] = "INTRO";
  songs[1].values[9] = "01";
  songs[2].values[4] = "a:b*|<>\"";  // cleaned to ASCII: FAT takes it
  songs[3].values[4] = "What?";      // "What¿": this driver refuses it
  const AlbumTargets targets = ComputeAlbumTargets(drive, songs, Album(old_), kTemplates);
  ASSERT_EQ(targets.Targets().size(), 4);  // four names on a case-sensitive disk
  EXPECT_EQ(core::ExtractCleanName(targets.songs[2].target), "03 a-b+^[]'.mp3");
  const AlbumPlan plan = PlanAlbum(targets, nullptr, DiskExists());
  for (const RunMode mode : {RunMode::Copy, RunMode::Move}) {
    SCOPED_TRACE(mode == RunMode::Copy ? "copy" : "move");
    const AlbumRun run = RunAlbumPlan(plan, mode);
    EXPECT_FALSE(run.allDone);
    ASSERT_EQ(run.results.size(), 4);
    EXPECT_TRUE(run.results[0].ok());
    EXPECT_EQ(run.results[1].outcome, FileOutcome::Clash);
    EXPECT_TRUE(run.results[2].ok()) << core::FileOutcomeText(run.results[2].outcome).toStdString();
    EXPECT_EQ(run.results[3].outcome, FileOutcome::NameRefused);
    EXPECT_EQ(run.failed.size(), 2);
    EXPECT_EQ(Sha(targets.songs[0].target), shas_[songs[0].FileName()]);
    EXPECT_EQ(Sha(targets.songs[2].target), shas_[songs[2].FileName()]);
    EXPECT_EQ(Sha(songs[1].FileName()), shas_[songs[1].FileName()]);
    EXPECT_EQ(Sha(songs[3].FileName()), shas_[songs[3].FileName()]);
    EXPECT_FALSE(Exists(targets.songs[3].target));
    EXPECT_EQ(Exists(songs[0].FileName()), mode == RunMode::Copy);
    EXPECT_TRUE(Temporaries(drive).isEmpty());
    if (mode == RunMode::Copy) {
      QFile::remove(targets.songs[0].target);
      QFile::remove(targets.songs[2].target);
    }
  }
}


// `band/gold/1 one.mp3` on a FAT drive, tagged Band / Gold / One: its target
// "Band/Gold/1 One.mp3" is the song itself there. Each song takes the new
// spelling of its name in its own folder (they were all "a file of that name
// is kept there", and nothing moved); one whose name only differs in its
// folders' case is in place; and marked X in the preview, the song itself is
// never deleted.
TEST_F(OrganizePlan, OnACaseBlindFatDriveASongSpelledOtherwiseIsRenamedToTheNewCase) {
  const FatDrive fat(base_);
  ASSERT_TRUE(fat.Made()) << fat.Why();
  if (!fat.Mounted()) GTEST_SKIP() << fat.Why();
  const QString drive = fat.Path();
  const QString folder = drive + "/band/gold/";
  QList<SongRow> songs;
  const QStringList names{"1 one.mp3", "2 two.mp3", "3 three.mp3"};
  const QStringList titles{"One", "Two", "three"};
  for (int i = 0; i < names.size(); ++i) {
    shas_[folder + names[i]] = Write(folder + names[i], QByteArray(4000 * (i + 1), char('a' + i)));
    songs.append(Song(folder + names[i], titles[i], QString::number(i + 1)));
  }
  const TargetTemplates templates{"ARTIST\\ALBUM\\TRACK TITLE", "V\\ALBUM\\TRACK TITLE"};
  const AlbumTargets targets = ComputeAlbumTargets(drive, songs, Album(folder), templates);
  ASSERT_EQ(targets.songs[0].target, drive + "/Band/Gold/1 One.mp3");
  EXPECT_FALSE(targets.moving);

  // The preview the command shows for the folder that exists: each song's
  // own file there is its own row's file, kept and written.
  const QString shown = drive + "/Band/Gold/";
  PreviewMarks marks = Preview(targets, {shown + "1 one.mp3", shown + "2 two.mp3", shown + "3 three.mp3"});
  for (const PreviewRow& row : marks.proposed) EXPECT_EQ(row.state, kStateKeep) << row.name.toStdString();
  for (const PreviewRow& row : marks.existing) EXPECT_EQ(row.state, kStateKeep) << row.name.toStdString();
  marks.SelectAllNew();  // every existing file marked X: the songs themselves still stay
  for (const PreviewRow& row : marks.existing) EXPECT_EQ(row.state, kStateSkip);
  const AlbumPlan plan = PlanAlbum(targets, &marks, DiskExists());
  EXPECT_TRUE(plan.skipped.isEmpty()) << plan.skipped.value(0).reason.toStdString();
  EXPECT_TRUE(plan.removeAfter.isEmpty()) << plan.removeAfter.join(' ').toStdString();
  EXPECT_TRUE(plan.replaced.isEmpty());
  ASSERT_EQ(plan.pairs.size(), 3);
  const AlbumRun run = RunAlbumPlan(plan, RunMode::Move);
  EXPECT_TRUE(run.allDone);
  QStringList renamed;
  for (const PlannedPair& pair : plan.pairs) renamed << pair.target;
  EXPECT_EQ(renamed, (QStringList{folder + "1 One.mp3", folder + "2 Two.mp3", folder + "3 three.mp3"}));
  EXPECT_EQ(run.results[2].outcome, FileOutcome::AlreadyThere);
  const auto listed = test_support::RunTool("find", {drive, "-type", "f", "-printf", "%P\n"});
  QStringList files = listed.out.split('\n', Qt::SkipEmptyParts);
  files.sort();
  EXPECT_EQ(files, (QStringList{"band/gold/1 One.mp3", "band/gold/2 Two.mp3", "band/gold/3 three.mp3"}));
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(Sha(renamed[i]), shas_[folder + names[i]]) << names[i].toStdString();
  EXPECT_TRUE(Temporaries(drive).isEmpty());
}

}  // namespace
