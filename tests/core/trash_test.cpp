// The Trash on real file systems: the home Trash, the Trash of another
// mount's top folder (a tmpfs of the test's own, world-writable like a shared
// drive), and the folders another user, or the user by mistake, put in its
// place. Judged by stat and by trash-cli's trash-list.
//
// Mounts need a namespace of the test's own (unshare); the cases with a
// second user need root, which makes that user with useradd.

#include "core/trash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/file_operations.h"
#include "core/folder_cache.h"
#include "core/native_names.h"
#include "tests/support/application.h"
#include "tests/support/namespace_run.h"
#include "tests/support/other_user.h"
#include "tests/support/peer_tools.h"

namespace {

using namespace core;

QByteArray Native(const QString& path) { return EncodeFileName(path); }

// A path whose last parts are native bytes (names that are no UTF-8).
QString Path(const QString& folder, const QByteArray& native) { return folder + DecodeFileName(native); }

bool Exists(const QString& path) {
  struct stat info;
  return ::lstat(Native(path).constData(), &info) == 0;
}

bool MakeFolder(const QString& path, mode_t mode = 0755) {
  const QByteArray native = Native(path);
  for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
    ::mkdir(native.left(slash).constData(), 0755);
  if (::mkdir(native.constData(), mode) != 0 && errno != EEXIST) return false;
  return ::chmod(native.constData(), mode) == 0;
}

void Write(const QString& path, const QByteArray& bytes) {
  const QString folder = path.left(path.lastIndexOf(u'/'));
  ASSERT_TRUE(MakeFolder(folder)) << path.toStdString();
  const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path.toStdString() << ": " << std::strerror(errno);
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ::close(fd);
}

QByteArray Read(const QString& path) {
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QByteArrayLiteral("<missing>");
  QByteArray bytes;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, got);
  ::close(fd);
  return bytes;
}

struct Stat {
  bool exists = false;
  bool link = false;
  bool folder = false;
  uid_t owner = 0;
  mode_t mode = 0;
};

Stat StatOf(const QString& path) {
  struct stat info;
  Stat s;
  if (::lstat(Native(path).constData(), &info) != 0) return s;
  return {true, S_ISLNK(info.st_mode), S_ISDIR(info.st_mode), info.st_uid, mode_t(info.st_mode & 07777)};
}

// Everything below Folder, as find lists it (the peer's view, not ours).
QStringList FoundBelow(const QString& folder) {
  const test_support::ToolResult found = test_support::RunTool("find", {folder, "-mindepth", "1"});
  QStringList lines = found.out.split(u'\n', Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

// Lists compared as text, one item a line, so a failure shows them.
std::string Lines(const QStringList& items) { return items.join(u'\n').toStdString(); }

// The original paths trash-list gives for entries under Below.
QStringList TrashListed(const QString& below) {
  const test_support::ToolResult listed = test_support::RunTool("trash-list", {});
  EXPECT_TRUE(listed.started) << listed.err.toStdString();
  QStringList paths;
  static const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$"));
  for (const QString& text : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = line.match(text);
    if (match.hasMatch() && match.captured(1).startsWith(below)) paths << match.captured(1);
  }
  paths.sort();
  return paths;
}

QString InfoPathLine(const QString& infoFile) {
  for (const QByteArray& line : Read(infoFile).split('\n'))
    if (line.startsWith("Path=")) return QString::fromLatin1(line.mid(5));
  return QString();
}

// The real path of Folder (the temporary folder may lie behind a link).
QString Real(const QString& folder) {
  char* resolved = ::realpath(Native(folder).constData(), nullptr);
  const QString path = resolved ? DecodeFileName(QByteArray(resolved)) : folder;
  std::free(resolved);
  return path;
}

class TrashRules : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    root_ = Real(dir_.path()) + "/";
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Native(root_ + "data-home"));
  }
  void TearDown() override {
    // QTemporaryDir cannot remove names that are no UTF-8; rm can.
    test_support::RunTool("rm", {"-rf", "--", dir_.path()});
    if (oldDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
    ClearFolderCache();
  }
  QString HomeTrash() const { return root_ + "data-home/Trash/"; }

  QTemporaryDir dir_{QDir::tempPath() + "/orbelanto-trash-XXXXXX"};
  QString root_;
  QByteArray oldDataHome_;
};

// ---- the home Trash ----------------------------------------------------------------------------------

TEST_F(TrashRules, TheHomeTrashTakesFilesFoldersLinksAndNamesThatAreNoUtf8) {
  Write(root_ + "music/a b/song.mp3", "first");
  Write(root_ + "music/other/song.mp3", "second");
  Write(root_ + "music/Album/cover.jpg", "cover");
  const QString cafe = Path(root_ + "music/", "caf\xE9");
  Write(Path(cafe + "/", "\xE9t\xE9.mp3"), "latin-1");
  ASSERT_EQ(::symlink("song.mp3", Native(root_ + "music/a b/link.mp3").constData()), 0);
  const QString longName = QString(246, u'x') + ".mp3";
  Write(root_ + "music/" + longName, "long");

  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  const TrashResult first = MoveToTrash(root_ + "music/a b/song.mp3");
  ASSERT_TRUE(first.ok) << first.why.toStdString();
  EXPECT_EQ(first.trashedAs, HomeTrash() + "files/song.mp3");
  // A second "song.mp3" gets a name of its own; the first keeps its.
  const TrashResult second = MoveToTrash(root_ + "music/other/song.mp3");
  ASSERT_TRUE(second.ok) << second.why.toStdString();
  EXPECT_EQ(second.trashedAs, HomeTrash() + "files/song.2.mp3");
  EXPECT_EQ(Read(HomeTrash() + "files/song.mp3"), "first");
  EXPECT_EQ(Read(HomeTrash() + "files/song.2.mp3"), "second");
  // A link goes itself, never what it leads to; a folder goes whole.
  ASSERT_TRUE(MoveToTrash(root_ + "music/a b/link.mp3").ok);
  EXPECT_TRUE(StatOf(HomeTrash() + "files/link.mp3").link);
  ASSERT_TRUE(MoveToTrash(root_ + "music/Album/").ok);
  EXPECT_EQ(Read(HomeTrash() + "files/Album/cover.jpg"), "cover");
  // Names that are no UTF-8 keep their bytes, in the Trash and in its Path line.
  const TrashResult latin = MoveToTrash(cafe);
  ASSERT_TRUE(latin.ok) << latin.why.toStdString();
  EXPECT_EQ(Read(Path(HomeTrash() + "files/", "caf\xE9/\xE9t\xE9.mp3")), "latin-1");
  EXPECT_EQ(InfoPathLine(Path(HomeTrash() + "info/", "caf\xE9.trashinfo")),
            QString::fromLatin1(Native(root_).toPercentEncoding("/") + "music/caf%E9"));
  // A name as long as a name may be is cut for the Trash (its info file needs
  // room for ".trashinfo"), keeping its extension; Path keeps the whole name.
  const TrashResult cut = MoveToTrash(root_ + "music/" + longName);
  ASSERT_TRUE(cut.ok) << cut.why.toStdString();
  const QString cutName = cut.trashedAs.mid(cut.trashedAs.lastIndexOf(u'/') + 1);
  EXPECT_EQ(cutName, QString(241, u'x') + ".mp3");
  EXPECT_EQ(Read(cut.trashedAs), "long");
  EXPECT_TRUE(InfoPathLine(HomeTrash() + "info/" + cutName + ".trashinfo").endsWith("/music/" + longName));

  EXPECT_EQ(InfoPathLine(HomeTrash() + "info/song.mp3.trashinfo"), root_ + "music/a%20b/song.mp3");
  const QByteArray info = Read(HomeTrash() + "info/song.2.mp3.trashinfo");
  static const QRegularExpression layout(
      QStringLiteral("^\\[Trash Info\\]\\nPath=(.*)\\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\n$"));
  const QRegularExpressionMatch match = layout.match(QString::fromLatin1(info));
  ASSERT_TRUE(match.hasMatch()) << info.toStdString();
  EXPECT_EQ(match.captured(1), root_ + "music/other/song.mp3");
  // The deletion date is local time, as the file managers read it.
  const QDateTime deleted = QDateTime::fromString(match.captured(2), Qt::ISODate);
  EXPECT_GE(deleted, before);
  EXPECT_LE(deleted, QDateTime::currentDateTime().addSecs(2));
  EXPECT_EQ(StatOf(HomeTrash() + "info/song.2.mp3.trashinfo").mode, mode_t{0600});

  EXPECT_EQ(Lines(FoundBelow(root_ + "music")), Lines((QStringList{root_ + "music/a b", root_ + "music/other"})));
  // trash-list reads every entry back where it came from (and shows the
  // byte that is no UTF-8 as U+FFFD).
  EXPECT_EQ(Lines(TrashListed(root_ + "music/")),
            Lines((QStringList{root_ + "music/Album", root_ + "music/a b/link.mp3", root_ + "music/a b/song.mp3",
                               root_ + "music/caf" + QChar(QChar::ReplacementCharacter), root_ + "music/other/song.mp3",
                               root_ + "music/" + longName})));

  const TrashResult missing = MoveToTrash(root_ + "music/never-there.mp3");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.why, "it is not there");
}

// A home Trash that cannot be made refuses, and the file stays.
TEST_F(TrashRules, AHomeTrashThatCannotBeMadeRefusesAndTheFileStays) {
  Write(root_ + "music/song.mp3", "song");
  Write(root_ + "data-home", "a file where the data folder should be");
  const TrashResult refused = MoveToTrash(root_ + "music/song.mp3");
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.why.contains("data-home")) << refused.why.toStdString();
  EXPECT_EQ(Read(root_ + "music/song.mp3"), "song");
  QString why;
  EXPECT_FALSE(RecyclePath(root_ + "music/song.mp3", &why));
  EXPECT_EQ(why, refused.why);
  EXPECT_FALSE(RecycleFolder(root_ + "music/", &why));
  EXPECT_EQ(Read(root_ + "music/song.mp3"), "song");
}

// ---- the Trash of another mount's top folder ----------------------------------------------------------

// A world-writable tmpfs of the test's own (mode 1777, as a shared drive's
// top folder often is), holding music/Album/song.mp3.
struct SharedDrive {
  QString top;
  QString song;
  std::unique_ptr<test_support::Unmount> unmount;  // taken away when the drive goes
};

bool MountSharedDrive(const QString& top, SharedDrive& drive) {
  if (!test_support::MountTmpfs(top, "4m", "mode=1777")) return false;
  drive.unmount = std::make_unique<test_support::Unmount>(top);
  drive.top = top;
  drive.song = top + "/music/Album/song.mp3";
  Write(drive.song, "the user's song");
  return true;
}

using test_support::InsideNamespace;
using test_support::RunInsideNamespace;

// Which Trash of a top folder takes an entry, and what makes the program
// refuse one. The user here makes every folder; another user's come below.
TEST_F(TrashRules, AnotherMountsTopFolderTrashIsUsedOnlyWhenItIsSafe) {
  if (!InsideNamespace()) return RunInsideNamespace();
  const QString uid = QString::number(::geteuid());
  struct Case {
    const char* what;
    std::function<void(const QString& top)> prepare;
    QString trash;  // the Trash folder that takes the song, below the top folder; empty: refused
    const char* why = "";
  };
  const auto folder = [](const QString& path, mode_t mode) {
    ASSERT_TRUE(MakeFolder(path, mode)) << path.toStdString();
  };
  const auto link = [](const QString& target, const QString& path) {
    ASSERT_EQ(::symlink(Native(target).constData(), Native(path).constData()), 0);
  };
  const auto withFilesAndInfo = [&](const QString& path, mode_t mode) {
    folder(path, mode);
    folder(path + "/files", 0777);
    folder(path + "/info", 0777);
  };
  const Case cases[] = {
      {"no Trash yet: .Trash-$uid is made", [](const QString&) {}, ".Trash-" + uid},
      {"an administrator's sticky .Trash", [&](const QString& top) { folder(top + "/.Trash", 01777); },
       ".Trash/" + uid},
      {"a .Trash without the sticky bit is passed over", [&](const QString& top) { folder(top + "/.Trash", 0777); },
       ".Trash-" + uid},
      {"a .Trash that is a link is passed over",
       [&](const QString& top) {
         folder(top + "/elsewhere", 01777);
         link(top + "/elsewhere", top + "/.Trash");
       },
       ".Trash-" + uid},
      {".Trash-$uid already there and private",
       [&](const QString& top) { withFilesAndInfo(top + "/.Trash-" + uid, 0700); }, ".Trash-" + uid},
      {".Trash-$uid a link the user made",
       [&](const QString& top) {
         withFilesAndInfo(top + "/mine", 0700);
         link(top + "/mine", top + "/.Trash-" + uid);
       },
       QString(), "is a symbolic link"},
      {".Trash-$uid open to everyone", [&](const QString& top) { withFilesAndInfo(top + "/.Trash-" + uid, 0755); },
       QString(), "has mode 755, not 0700"},
      {"files/ inside .Trash-$uid a link",
       [&](const QString& top) {
         folder(top + "/.Trash-" + uid, 0700);
         folder(top + "/.Trash-" + uid + "/info", 0700);
         folder(top + "/open", 0777);
         link(top + "/open", top + "/.Trash-" + uid + "/files");
       },
       QString(), "is a symbolic link"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedDrive drive;
    if (!MountSharedDrive(root_ + "drive" + QString::number(++n), drive))
      GTEST_SKIP() << "tmpfs refused: " << std::strerror(errno);
    const QString& top = drive.top;
    c.prepare(top);
    const QStringList before = FoundBelow(top);
    const TrashResult result = MoveToTrash(drive.song);
    if (c.trash.isEmpty()) {
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.why.startsWith("no safe Trash on its file system: ")) << result.why.toStdString();
      EXPECT_TRUE(result.why.contains(c.why)) << result.why.toStdString();
      EXPECT_EQ(Read(drive.song), "the user's song");
      EXPECT_EQ(Lines(FoundBelow(top)), Lines(before));
      continue;
    }
    ASSERT_TRUE(result.ok) << result.why.toStdString();
    const QString trash = top + "/" + c.trash;
    EXPECT_EQ(result.trashedAs, trash + "/files/song.mp3");
    EXPECT_FALSE(Exists(drive.song));
    EXPECT_EQ(Read(trash + "/files/song.mp3"), "the user's song");
    const Stat own = StatOf(trash);
    EXPECT_TRUE(own.folder && !own.link);
    EXPECT_EQ(own.owner, ::geteuid());
    if (c.trash.startsWith(".Trash-")) {
      EXPECT_EQ(own.mode, mode_t{0700});
    }
    // Path is relative to the top folder; trash-list reads it back whole.
    EXPECT_EQ(InfoPathLine(trash + "/info/song.mp3.trashinfo"), "music/Album/song.mp3");
    EXPECT_EQ(Lines(TrashListed(top + "/")), Lines(QStringList{drive.song}));
    // Nothing of the user's went anywhere else.
    EXPECT_EQ(Lines(FoundBelow(top).filter("song.mp3")),
              Lines((QStringList{trash + "/files/song.mp3", trash + "/info/song.mp3.trashinfo"})));
    EXPECT_FALSE(Exists(HomeTrash()));
  }
}

// The mount, not the device, decides: a bind mount of the home's own file
// system is another mount (the kernel refuses a rename across it), so its
// entries go to its own top folder's Trash. A read-only top folder has no
// Trash to make: refused, the file stays.
TEST_F(TrashRules, ABindMountHasItsOwnTrashAndAReadOnlyOneNone) {
  if (!InsideNamespace()) return RunInsideNamespace();
  Write(root_ + "library/Album/song.mp3", "bound song");
  Write(root_ + "library/Album/home.mp3", "home song");
  const QString bound = root_ + "bound";
  ASSERT_TRUE(MakeFolder(bound));
  if (::mount(Native(root_ + "library").constData(), Native(bound).constData(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "bind mount refused: " << std::strerror(errno);
  const test_support::Unmount unbind(bound);
  const QString uid = QString::number(::geteuid());

  const TrashResult viaBind = MoveToTrash(bound + "/Album/song.mp3");
  ASSERT_TRUE(viaBind.ok) << viaBind.why.toStdString();
  EXPECT_EQ(viaBind.trashedAs, bound + "/.Trash-" + uid + "/files/song.mp3");
  EXPECT_EQ(InfoPathLine(bound + "/.Trash-" + uid + "/info/song.mp3.trashinfo"), "Album/song.mp3");
  EXPECT_FALSE(Exists(HomeTrash() + "files/song.mp3"));
  const TrashResult direct = MoveToTrash(root_ + "library/Album/home.mp3");
  ASSERT_TRUE(direct.ok) << direct.why.toStdString();
  EXPECT_EQ(direct.trashedAs, HomeTrash() + "files/home.mp3");

  SharedDrive drive;
  if (!MountSharedDrive(root_ + "locked", drive)) GTEST_SKIP() << "tmpfs refused: " << std::strerror(errno);
  const QString& top = drive.top;
  if (!test_support::BindReadOnly(top)) GTEST_SKIP() << "read-only bind mount refused: " << std::strerror(errno);
  const test_support::Unmount unlock(top);
  const TrashResult refused = MoveToTrash(drive.song);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.why.contains(".Trash-" + uid + "\" cannot be made: ")) << refused.why.toStdString();
  EXPECT_EQ(Read(drive.song), "the user's song");
  EXPECT_EQ(Lines(FoundBelow(top)), Lines((QStringList{top + "/music", top + "/music/Album", drive.song})));
}

// ---- another user's folders ---------------------------------------------------------------------------

constexpr const char* kOtherUserVariable = "ORBELANTO_TEST_OTHER_USER";

// The other user, made by the outer run, as the inner run finds it.
bool OtherUser(uid_t& uid, gid_t& gid) {
  const passwd* entry = ::getpwnam(qgetenv(kOtherUserVariable).constData());
  if (!entry) return false;
  uid = entry->pw_uid;
  gid = entry->pw_gid;
  return true;
}

// The case: on a world-writable drive another user makes .Trash-$uid
// a link to a folder of theirs, open to all. Deleting an album's folder must
// not hand its files over: the folder stays, and the reason is given.
TEST_F(TrashRules, AnotherUsersFoldersInTheTrashsPlaceAreNeverUsed) {
  if (!InsideNamespace()) {
    const test_support::AddedUser other;
    if (!other.Active()) GTEST_SKIP() << other.Why();
    QProcessEnvironment environment;
    environment.insert(kOtherUserVariable, other.Name());
    // A mount namespace only: the other user's id must stay what it is.
    return RunInsideNamespace({"-m"}, environment);
  }
  uid_t otherUid = 0;
  gid_t otherGid = 0;
  ASSERT_TRUE(OtherUser(otherUid, otherGid)) << "the other user is not there";
  // The other user reaches the drives through the test's folder.
  ASSERT_EQ(::chmod(Native(dir_.path()).constData(), 0755), 0);
  const QString uid = QString::number(::geteuid());
  struct Case {
    const char* what;
    // Run as the other user, on the drive's top folder.
    std::function<void(const QString& top)> prepare;
    QString trash;  // below the top folder; empty: refused
    const char* why = "";
  };
  const auto theirs = [](const QString& path) {
    ASSERT_TRUE(MakeFolder(path, 0777));
    ASSERT_TRUE(MakeFolder(path + "/files", 0777));
    ASSERT_TRUE(MakeFolder(path + "/info", 0777));
  };
  const Case cases[] = {
      {".Trash-$uid a link to their open folder",
       [&](const QString& top) {
         theirs(top + "/catch");
         ASSERT_EQ(::symlink(Native(top + "/catch").constData(), Native(top + "/.Trash-" + uid).constData()), 0);
       },
       QString(), "is a symbolic link"},
      {".Trash-$uid a folder of theirs", [&](const QString& top) { theirs(top + "/.Trash-" + uid); }, QString(),
       "belongs to another user"},
      {".Trash/$uid in a sticky .Trash made by them: .Trash-$uid is made instead",
       [&](const QString& top) {
         ASSERT_TRUE(MakeFolder(top + "/.Trash", 01777));
         theirs(top + "/.Trash/" + uid);
       },
       ".Trash-" + uid},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedDrive drive;
    if (!MountSharedDrive(root_ + "drive" + QString::number(++n), drive))
      GTEST_SKIP() << "tmpfs refused: " << std::strerror(errno);
    const QString& top = drive.top;
    Write(drive.top + "/music/Album/cover.jpg", "cover");
    {
      test_support::AsOtherUser other(otherUid, otherGid);
      if (!other.Active()) GTEST_SKIP() << other.Why();
      c.prepare(top);
    }
    const QStringList before = FoundBelow(top);
    QString why;
    const bool trashed = RecycleFolder(top + "/music/Album/", &why);
    if (c.trash.isEmpty()) {
      EXPECT_FALSE(trashed);
      EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
      // Nothing moved: the album is whole where it was, their folders as they were.
      EXPECT_EQ(Lines(FoundBelow(top)), Lines(before));
      EXPECT_EQ(Read(drive.song), "the user's song");
      continue;
    }
    ASSERT_TRUE(trashed) << why.toStdString();
    const QString trash = top + "/" + c.trash;
    EXPECT_EQ(StatOf(trash).owner, ::geteuid());
    EXPECT_EQ(StatOf(trash).mode, mode_t{0700});
    EXPECT_EQ(Read(trash + "/files/Album/song.mp3"), "the user's song");
    EXPECT_EQ(Read(trash + "/files/Album/cover.jpg"), "cover");
    EXPECT_EQ(Lines(FoundBelow(top + "/.Trash/" + uid)),
              Lines((QStringList{top + "/.Trash/" + uid + "/files", top + "/.Trash/" + uid + "/info"})));
    EXPECT_EQ(Lines(TrashListed(top + "/")), Lines(QStringList{top + "/music/Album"}));
  }
}

}  // namespace
