/*
 * Tests TFileSearches, a folder walk driven by callbacks. Each test sets SearchFile to a folder
 * plus one or more masks joined by semicolons, assigns OnChangeFolder, OnFileFind and OnFinish,
 * then calls Start, which finishes the walk before it returns. The fixture builds a fresh tree in
 * a temporary folder for each test. The tree holds a folder whose name matches the mask, a hidden
 * file and a symlink back to the root. Walk turns the callbacks into a log of strings that is
 * compared with an expected order. Other tests cover SplitPatterns, MatchesMask, Stop, event
 * processing during the walk, names that are not UTF-8, and the records DescribeEntry returns.
 */
#include "core/file_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/native_names.h"
#include "tests/support/application.h"

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using core::FileEntryInfo;
using core::TFileSearches;

// Creates or truncates the file and fills it with that many 'x' bytes. ASSERT_TRUE inside a void
// helper only leaves the helper, so a failed open does not stop the calling test by itself.
void Touch(const QString& path, int bytes = 0) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(QByteArray(bytes, 'x'));
}

// root/
//   a.mp3  B.MP3  c.txt  .hidden.mp3
//   Album.MP3/ d.mp3          (a folder whose name matches the mask)
//   Sub/ e.Mp3 f.flac
//        Deeper/ g.mp3
//        loop -> root         (a symlink back up the tree)
class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The posted-event test needs a QCoreApplication for postEvent and for the walk to deliver
    // pending events.
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash lets Rel strip the whole prefix, so the root folder logs as "C " and its
    // entries as "F name".
    root_ = dir_.path() + "/";
    QDir(root_).mkpath("Album.MP3");
    QDir(root_).mkpath("Sub/Deeper");
    Touch(root_ + "a.mp3", 3);
    Touch(root_ + "B.MP3");
    Touch(root_ + "c.txt");
    Touch(root_ + ".hidden.mp3");
    Touch(root_ + "Album.MP3/d.mp3");
    Touch(root_ + "Sub/e.Mp3");
    Touch(root_ + "Sub/f.flac");
    Touch(root_ + "Sub/Deeper/g.mp3");
    // Sub/loop points at the root itself; the expected logs contain no folder below Sub/loop,
    // which shows the walk does not follow it.
    ASSERT_TRUE(QFile::link(dir_.path(), root_ + "Sub/loop"));
  }

  // Runs a walk, logging "C <folder>" per folder, "F <path>" per entry and "E" at the end.
  QStringList Walk(TFileSearches& search) {
    // The lambdas capture log and search by reference, so they are only valid while Start runs
    // inside this call.
    QStringList log;
    search.OnChangeFolder = [&](const QString& folder, const FileEntryInfo&) { log << "C " + Rel(folder); };
    search.OnFileFind = [&](const QString& folder, const FileEntryInfo& info) { log << "F " + Rel(folder) + info.Name; };
    // OnFinish must hand back the search that was started as its sender.
    search.OnFinish = [&](TFileSearches* sender) {
      EXPECT_EQ(sender, &search);
      log << "E";
    };
    search.Start();
    return log;
  }
  // Paths outside the root come back unchanged, so an unexpected path stays visible in a failing
  // log.
  QString Rel(const QString& path) const { return path.startsWith(root_) ? path.mid(root_.size()) : path; }

  QTemporaryDir dir_;
  QString root_;
};

// Entries in one folder come in case-insensitive name order, with the hidden file first. A folder
// whose name matches the mask is reported as an entry and is also entered. c.txt and f.flac are
// left out, and subfolders are visited depth first after the folder's own entries.
TEST_F(FileSearchTest, WalksTheTreeInOrderMatchingTheMaskIgnoringCaseAndSkipsTheLoop) {
  TFileSearches search;
  search.SearchFile = root_ + "*.mp3";
  const QStringList expected = {
      "C ",           "F .hidden.mp3", "F a.mp3",    "F Album.MP3", "F B.MP3",
      "C Album.MP3/", "F Album.MP3/d.mp3",
      "C Sub/",       "F Sub/e.Mp3",
      "C Sub/Deeper/", "F Sub/Deeper/g.mp3",
      "E"};
  EXPECT_EQ(Walk(search), expected);
  // Searching is false again once Start has returned.
  EXPECT_FALSE(search.Searching());
}

TEST_F(FileSearchTest, EntryAndFolderRecordsDescribeTheFileSystem) {
  TFileSearches search;
  // "*.*" also matches names without a dot (see MatchesMask), so every root entry reaches
  // OnFileFind.
  search.SearchFile = root_ + "*.*";
  search.RecurseSubFolders = false;
  FileEntryInfo a, album, loopless, folder;
  bool searchingDuringWalk = false;
  search.OnChangeFolder = [&](const QString& path, const FileEntryInfo& info) {
    EXPECT_EQ(path, root_);
    folder = info;
  };
  search.OnFileFind = [&](const QString& path, const FileEntryInfo& info) {
    EXPECT_EQ(path, root_);
    // Read inside the callback to show that Searching is true while the walk runs.
    searchingDuringWalk = search.Searching();
    if (info.Name == "a.mp3") a = info;
    if (info.Name == "Album.MP3") album = info;
  };
  search.Start();
  EXPECT_TRUE(searchingDuringWalk);
  EXPECT_TRUE(folder.Exists);
  EXPECT_TRUE(folder.IsDirectory);
  // The folder record describes the root itself, and its Name is the last component of the path.
  EXPECT_EQ(folder.Name, QDir(dir_.path()).dirName());
  // a.mp3 was written with 3 bytes in SetUp.
  EXPECT_EQ(a.Size, 3);
  EXPECT_FALSE(a.IsDirectory);
  EXPECT_TRUE(a.LastWrite.isValid());
  EXPECT_TRUE(album.IsDirectory);
}

// A pattern without a folder takes the folder of the pattern before it. A relative folder extends
// that folder, and later patterns keep the extended one, as "*.wav" gets "/music/live/". Empty
// segments are dropped, and empty input gives no patterns.
TEST_F(FileSearchTest, SeveralPatternsShareTheFolderOfThePatternBefore) {
  struct Case {
    QString searchFile;
    QStringList patterns;
  };
  const Case cases[] = {
      {"/music/*.mp3", {"/music/*.mp3"}},
      {"/music/*.mp3;*.flac", {"/music/*.mp3", "/music/*.flac"}},
      {"/music/*.mp3;live/*.ogg;*.wav", {"/music/*.mp3", "/music/live/*.ogg", "/music/live/*.wav"}},
      {"/music/*.mp3;;*.flac;", {"/music/*.mp3", "/music/*.flac"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TFileSearches::SplitPatterns(c.searchFile), c.patterns) << c.searchFile.toStdString();

  TFileSearches search;
  search.SearchFile = root_ + "*.txt;*.flac";
  // Each pattern runs its own full walk. The folder sequence repeats for "*.flac", and OnFinish
  // fires only once, after the last pattern.
  const QStringList expected = {"C ", "F c.txt", "C Album.MP3/", "C Sub/", "C Sub/Deeper/",
                                "C ", "C Album.MP3/", "C Sub/", "F Sub/f.flac", "C Sub/Deeper/", "E"};
  EXPECT_EQ(Walk(search), expected);
}

TEST_F(FileSearchTest, MasksMatchNamesIgnoringCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"Song.MP3", "*.mp3", true},   {"song.mp3x", "*.mp3", false}, {"noext", "*.*", true},
      {"a.b.c", "*.c", true},        {"track01.ogg", "track??.ogg", true},
      {"track1.ogg", "track??.ogg", false}, {"Ärger.flac", "ä*.FLAC", true}, {"x", "*", true},
      {"cover.jpg", "folder.jpg", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFileSearches::MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
        << c.name << " / " << c.mask;
  }
}

// A folder that does not exist still gets one OnChangeFolder, with Exists false, then no entries
// and then OnFinish.
TEST_F(FileSearchTest, MissingFolderReportsOnlyItselfAndTheEnd) {
  TFileSearches search;
  search.SearchFile = root_ + "gone/*.mp3";
  bool exists = true;
  search.OnChangeFolder = [&](const QString&, const FileEntryInfo& info) { exists = info.Exists; };
  QStringList log;
  search.OnFileFind = [&](const QString&, const FileEntryInfo& info) { log << info.Name; };
  search.OnFinish = [&](TFileSearches*) { log << "end"; };
  search.Start();
  EXPECT_FALSE(exists);
  EXPECT_EQ(log, QStringList{"end"});
}

// Stop is set from inside OnFileFind at e.Mp3. Nothing follows in the log, neither Sub/Deeper nor
// the "*.flac" pattern, yet OnFinish still fires.
TEST_F(FileSearchTest, StopEndsEveryEnclosingLoopAndLaterPatternsButFinishStillFires) {
  TFileSearches search;
  search.SearchFile = root_ + "*.mp3;*.flac";
  QStringList log;
  search.OnChangeFolder = [&](const QString& folder, const FileEntryInfo&) { log << "C " + Rel(folder); };
  search.OnFileFind = [&](const QString& folder, const FileEntryInfo& info) {
    log << "F " + Rel(folder) + info.Name;
    if (info.Name == "e.Mp3") search.Stop = true;
  };
  search.OnFinish = [&](TFileSearches*) { log << "E"; };
  search.Start();
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"C Sub/", "F Sub/e.Mp3", "E"}));

  // The next start begins afresh.
  search.OnFileFind = nullptr;
  // Start clears Stop, so a stopped search can run again. OnFileFind was cleared so that this
  // second run does not set Stop again.
  search.Start();
  EXPECT_FALSE(search.Stop);
}

TEST_F(FileSearchTest, WithoutRecursionOnlyTheTopFolder) {
  TFileSearches search;
  search.SearchFile = root_ + "*.mp3";
  search.RecurseSubFolders = false;
  // Album.MP3 is still reported as an entry but is not entered.
  EXPECT_EQ(Walk(search), (QStringList{"C ", "F .hidden.mp3", "F a.mp3", "F Album.MP3", "F B.MP3", "E"}));
}

TEST_F(FileSearchTest, PendingMessagesAreProcessedBetweenEntriesAndAFailingHandlerSkipsOnly) {
  // Counts only QEvent::User events and hands every other event to QObject.
  struct Counter : QObject {
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      ++delivered;
      return true;
    }
    int delivered = 0;
  } counter;
  TFileSearches search;
  search.SearchFile = root_ + "*.mp3";
  search.RecurseSubFolders = false;
  QStringList names;
  int deliveredAtLast = 0;
  search.OnFileFind = [&](const QString&, const FileEntryInfo& info) {
    names << info.Name;
    // The value seen at the last entry is 1. That shows the event posted before Start was
    // delivered during the walk, since no event loop runs here.
    deliveredAtLast = counter.delivered;
    // The exception for a.mp3 is absorbed by the walk: the entries after it still arrive, as the
    // expected names show.
    if (info.Name == "a.mp3") throw std::runtime_error("handler failed");
  };
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  search.Start();
  EXPECT_EQ(deliveredAtLast, 1);
  EXPECT_EQ(names, (QStringList{".hidden.mp3", "a.mp3", "Album.MP3", "B.MP3"}));
}

// Names that are no UTF-8 are walked into and described by their own bytes,
// and each leads back to its file.
TEST(FileSearchNativeNames, WalksAndDescribesNamesThatAreNoUtf8) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Works in raw bytes so that names can be created that contain a byte which is not valid UTF-8.
  const QByteArray root = QFile::encodeName(dir.path()) + '/';
  ASSERT_EQ(::mkdir((root + "d\xFF").constData(), 0755), 0);
  // Three files of three bytes each; the middle one lies inside the folder with the odd name.
  for (const QByteArray& name : {QByteArray("f\xFF.mp3"), QByteArray("d\xFF/g.mp3"), QByteArray("ok.mp3")}) {
    const int fd = ::open((root + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
  }
  TFileSearches search;
  // decodeName gives the QString form of the root bytes, which the walk starts from.
  search.SearchFile = QFile::decodeName(root) + "*.mp3";
  QList<QByteArray> found;
  search.OnFileFind = [&](const QString& folder, const FileEntryInfo& info) {
    EXPECT_TRUE(info.IsRegular);
    EXPECT_EQ(info.Size, 3);
    // DescribeEntry on the QString path reaches the same file, so the name the walk hands over
    // leads back to the original bytes.
    EXPECT_EQ(core::DescribeEntry(folder + info.Name, info.Name).Size, 3);
    // EncodeFileName turns the path back into its on-disk bytes, which are compared with the root
    // bytes removed.
    found << core::EncodeFileName(folder + info.Name).mid(root.size());
  };
  search.Start();
  // The root's files come before the subfolder's file. The folder itself does not match "*.mp3"
  // and is not reported.
  EXPECT_EQ(found, (QList<QByteArray>{"f\xFF.mp3", "ok.mp3", "d\xFF/g.mp3"}));
}

}  // namespace

namespace {

// What the walk says of each kind of entry: the scan relies on IsRegular to
// leave FIFOs, folders and dangling links unopened.
TEST(FileEntryInfoTest, DescribesEachKindOfEntry) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + "/";
  Touch(root + "file.mp3", 5);
  QDir(root).mkpath("folder.mp3");
  // A FIFO with a matching name; opening it for reading could block, which is why only IsRegular
  // entries are opened.
  ASSERT_EQ(::mkfifo(QFile::encodeName(root + "fifo.mp3").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(root + "file.mp3", root + "to-file.mp3"));
  ASSERT_TRUE(QFile::link(root + "folder.mp3", root + "to-folder.mp3"));
  // The link target gone.mp3 is never created, so this link dangles.
  ASSERT_TRUE(QFile::link(root + "gone.mp3", root + "dangling.mp3"));
  struct Case {
    const char* name;
    bool exists, regular, directory, symlink;
    qint64 size;
  };
  // Links report the kind and size of their target with IsSymlink set. A dangling link still
  // Exists but is neither regular nor a directory. Folders and FIFOs report size 0, and a missing
  // path gives all false.
  const Case cases[] = {
      {"file.mp3", true, true, false, false, 5},      {"folder.mp3", true, false, true, false, 0},
      {"fifo.mp3", true, false, false, false, 0},     {"to-file.mp3", true, true, false, true, 5},
      {"to-folder.mp3", true, false, true, true, 0},  {"dangling.mp3", true, false, false, true, 0},
      {"missing.mp3", false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntryInfo info = core::DescribeEntry(root + c.name, c.name);
    EXPECT_EQ(info.Name, QString::fromLatin1(c.name));
    EXPECT_EQ(info.Exists, c.exists);
    EXPECT_EQ(info.IsRegular, c.regular);
    EXPECT_EQ(info.IsDirectory, c.directory);
    EXPECT_EQ(info.IsSymlink, c.symlink);
    EXPECT_EQ(info.Size, c.size);
  }
  // Times come in UTC, the same instant as the file system's.
  const FileEntryInfo file = core::DescribeEntry(root + "file.mp3", "file.mp3");
  EXPECT_EQ(file.LastWrite.timeSpec(), Qt::UTC);
  EXPECT_EQ(file.LastWrite, QFileInfo(root + "file.mp3").lastModified().toUTC());
}

// Read-only as the user would meet it; root may write anything.
TEST(FileEntryInfoTest, ReadOnlyFollowsTheModeForTheUser) {
  // Permission bits do not stop root from writing, so the read-only check only holds for other
  // users.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/locked.mp3";
  Touch(path);
  EXPECT_FALSE(core::DescribeEntry(path, "locked.mp3").IsReadOnly);
  // With only owner read permission left, the entry counts as read-only.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
  EXPECT_TRUE(core::DescribeEntry(path, "locked.mp3").IsReadOnly);
}

}  // namespace
