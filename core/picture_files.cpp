#include "core/picture_files.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <cstdlib>

#include "core/byte_stream.h"
#include "core/directory_lookups.h"
#include "core/file_kinds.h"
#include "core/file_operations.h"
#include "core/folder_cache.h"
#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_words.h"
#include "core/text_helpers.h"
#include "platform/image/image_type.h"

namespace core {

namespace {

using platform::image::ImageType;

// ---- the decode check and the remembered answer ----------------------------------------

struct TypeMemory {
  QMutex mutex;
  PictureDecodeCheck check;
  bool valid = false;
  QString path;
  qint64 size = 0;
  qint64 modified = 0;
  int answer = kPictureNone;
};

TypeMemory& memory() {
  static TypeMemory instance;
  return instance;
}

PictureDecodeCheck decodeCheck() {
  QMutexLocker lock(&memory().mutex);
  return memory().check;
}

bool remembered(const QString& path, qint64 size, qint64 modified, int& answer) {
  TypeMemory& m = memory();
  QMutexLocker lock(&m.mutex);
  if (!m.valid || m.path != path || m.size != size || m.modified != modified) return false;
  answer = m.answer;
  return true;
}

void remember(const QString& path, qint64 size, qint64 modified, int answer) {
  TypeMemory& m = memory();
  QMutexLocker lock(&m.mutex);
  m.valid = true;
  m.path = path;
  m.size = size;
  m.modified = modified;
  m.answer = answer;
}

QString extensionOf(int code) { return platform::image::ImageTypeExtension(static_cast<ImageType>(std::abs(code))); }

// ---- folder listings -----------------------------------------------------------------------

bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The picture files of Folder as the folder-listing cache has them, listing
// the folder into the cache first when it holds another folder. Sorted by
// name, so the search's "first picture" does not depend on directory order.
// The main thread lists through the wait thread, so the window keeps painting;
// a worker lists on its own thread (a wait would lock the whole program's input).
QStringList pictureNamesOf(const QString& folder) {
  QStringList names;
  if (FolderCacheNamesOf(folder, names)) return names;
  QStringList entries;
  if (onMainThread()) {
    SearchRec search;
    for (int result = ThreadedFindFirst(folder + QStringLiteral("*.*"), kFaHidden, search); result == kFindFound;
         result = ThreadedFindNext(search)) {
      entries.append(search.data.name);
    }
    CloseSearchRec(search);
  } else {
    for (const QString& name : FolderEntryNames(folder))
      if (IsImageFile(name) && IsRegularFilePath(folder + name)) entries.append(name);
  }
  for (const QString& name : entries) {
    if (name != QStringLiteral(".") && name != QStringLiteral("..") && IsImageFile(name)) names.append(name);
  }
  SortEntryNames(names);
  SetFolderCache(folder, names);
  return names;
}

// Finds fixed names in one folder ignoring case, listing the folder only
// when an exact look-up misses.
class FolderNames {
 public:
  explicit FolderNames(const QString& folder) : folder_(folder) {}

  // Folder + the real spelling of Name, or empty when no such file exists.
  QString existing(const QString& name) {
    if (name.isEmpty()) return QString();
    if (IsRegularFilePath(folder_ + name)) return folder_ + name;
    if (!listed_) {
      listed_ = true;
      entries_ = FolderEntryNames(folder_);
    }
    for (const QString& entry : entries_) {
      if (entry.compare(name, Qt::CaseInsensitive) == 0 && IsRegularFilePath(folder_ + entry)) return folder_ + entry;
    }
    return QString();
  }

 private:
  QString folder_;
  bool listed_ = false;
  QStringList entries_;
};

// ---- the album-name test ---------------------------------------------------------------------

struct NameTest {
  bool limited = false;
  bool all = false;
  QString albumText;  // the cleaned, lower-case album
  QString album;      // ... without "?", blanks, "_" and "-"
  QString artist;     // the cleaned, lower-case artist without blanks, "_" and "-"
  QString year;
  QStringList associations;
  bool stop = false;
};

QString withoutSeparators(QString text, bool questionMarks) {
  text.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
  if (questionMarks) text.remove(QLatin1Char('?'));
  return text;
}

// Removes every occurrence of each item in turn, stopping once nothing is left.
void strip(QString& rest, const QStringList& items) {
  for (const QString& item : items) {
    if (rest.isEmpty()) return;
    if (!item.isEmpty()) rest.remove(item, Qt::CaseSensitive);
  }
}

// Whether the lower-case name N is nothing but the album with artist, year,
// noise and cover words, or with a number left ("front2", "p1").
bool acceptsName(NameTest& test, const QString& n) {
  if (!test.limited && !IsImageFile(n)) return false;
  if (IsAudioFile(n)) return false;
  if (QString::number(StrToIntDef(n, -1)) == test.albumText) {
    test.stop = true;
    return false;
  }
  const QString extension = ExtractLowerExt(n);
  const QString stem = withoutSeparators(n.left(n.size() - extension.size()), false);
  if (test.album.isEmpty() || !stem.contains(test.album)) return false;
  QString rest = stem;
  rest.remove(test.album);
  if (!test.artist.isEmpty()) rest.remove(test.artist);
  if (!test.year.isEmpty()) rest.remove(test.year);
  rest += extension;
  if (test.limited) strip(rest, test.associations);
  strip(rest, ImageExtensions());
  strip(rest, PictureNoiseTokens());
  if (test.all) {
    strip(rest, PictureCoverWords());
    strip(rest, PictureOtherCoverWords());
  } else {
    strip(rest, PictureBaseNames());
  }
  if (rest.isEmpty()) return true;
  rest.remove(QLatin1Char('p'));
  bool number = false;
  rest.toLongLong(&number);
  return number;
}

// ---- ordering ----------------------------------------------------------------------------------

// The text the ordering patterns see: the folder as given, the name lower-cased.
QString orderKey(const QString& folder, const QString& entry) { return folder + entry.mid(folder.size()).toLower(); }

// One pass: positions from the second to the last, each looked at once; an
// entry that matches moves to the front or to the end.
void movePass(QStringList& list, const QString& folder, const QString& pattern, bool toFront) {
  for (qsizetype i = 1; i < list.size(); ++i) {
    if (WildcardMatch(orderKey(folder, list.at(i)), pattern)) list.move(i, toFront ? 0 : list.size() - 1);
  }
}

void orderCandidates(QStringList& list, const QString& folder, const QString& albumPattern) {
  movePass(list, folder, QStringLiteral("*older.*"), false);
  movePass(list, folder, QStringLiteral("*small*"), false);
  movePass(list, folder, QStringLiteral("*") + albumPattern + QStringLiteral(".*"), true);
  movePass(list, folder, QStringLiteral("*- front.jpg"), true);
  movePass(list, folder, QStringLiteral("*over*.*"), true);
  movePass(list, folder, QStringLiteral("*ront*.*"), true);
  movePass(list, folder, QStringLiteral("?ront*.*"), true);
  movePass(list, folder, QStringLiteral("*ront.*"), true);
  movePass(list, folder, QStringLiteral("* FC.*"), true);
  movePass(list, folder, QStringLiteral("*empty.*"), true);
}

}  // namespace

void SetPictureDecodeCheck(PictureDecodeCheck check) {
  QMutexLocker lock(&memory().mutex);
  memory().check = std::move(check);
}

int DetectImageType(const QString& path) {
  const QByteArray native = EncodeFileName(path);
  struct stat info {};
  // Folders, FIFOs, devices and dangling links are never opened.
  if (path.isEmpty() || ::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return kPictureNone;
  const qint64 size = info.st_size;
  if (size <= 0) return kPictureNone;
  const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  int answer = kPictureNone;
  if (remembered(path, size, modified, answer)) return answer;

  FileStream file;
  if (!file.Open(path, FileStream::Mode::ReadOnly)) return kPictureNone;
  QByteArray head(platform::image::kImageHeadBytes, Qt::Uninitialized);
  const qint64 got = file.Read(head.data(), head.size());
  file.Close();
  if (got < 0) return kPictureNone;
  head.truncate(got);
  const ImageType type = platform::image::DetectImageType(head, size);
  if (type != ImageType::None) {
    const PictureDecodeCheck check = decodeCheck();
    if (!check || check(path)) {
      const int code = static_cast<int>(type);
      answer = platform::image::ExtensionFitsImageType(ExtractLowerExt(path), type) ? code : -code;
    }
  }
  remember(path, size, modified, answer);
  return answer;
}

QString ReplaceExtension(const QString& path, const QString& extension) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return (dot > slash ? path.left(dot) : path) + extension;
}

bool FixImageExtension(QString& path) {
  if (!IsRegularFilePath(path) || !IsImageFile(path)) return false;
  const int code = DetectImageType(path);
  if (code < 0) {
    const QString target = ReplaceExtension(path, extensionOf(code));
    if (MoveFileByCopy(path, target)) path = target;
  }
  return true;
}

void ForceImageExtension(QString& path) {
  const int code = DetectImageType(path);
  if (code == kPictureNone) return;
  const QString target = ReplaceExtension(path, extensionOf(code));
  // "Cover.JPG" holding a JPEG keeps its name: on Linux another spelling is another file.
  if (target.compare(path, Qt::CaseInsensitive) == 0) return;
  if (MoveFileByCopy(path, target)) path = target;
}

QString FindAlbumArtFile(bool sharedFolder, bool search, const QString& folder, const QString& artist,
                         const QString& album, const QString& year) {
  const QString base = CleanFileNameComponent(album);
  QStringList names = {base + QStringLiteral(" - empty.jpg"), base + QStringLiteral(" - front.jpeg"),
                       base + QStringLiteral(" - front.jpg"), base + QStringLiteral(" - front.gif"),
                       base + QStringLiteral(" - front.bmp")};
  if (!sharedFolder) names << QStringLiteral("folder.jpg") << QStringLiteral("cover.jpg");
  names << base + QStringLiteral(".jpg");
  FolderNames inFolder(folder);
  for (const QString& name : names) {
    const QString found = inFolder.existing(name);
    if (!found.isEmpty()) return found;
  }
  if (!search) return folder;
  for (bool all : {false, true}) {
    const QStringList found = SearchAlbumArtFiles(sharedFolder, false, all, folder, artist, album, year);
    if (!found.isEmpty()) return found.first();
  }
  return QString();
}

QStringList SearchAlbumArtFiles(bool sharedFolder, bool limited, bool all, const QString& folder, const QString& artist,
                                const QString& album, const QString& year) {
  QStringList list;
  if (folder.isEmpty()) return list;
  NameTest test;
  test.limited = limited;
  test.all = all;
  test.albumText = CleanFileNameComponent(album.toLower());
  test.album = withoutSeparators(test.albumText, true);
  test.artist = withoutSeparators(CleanFileNameComponent(artist.toLower()), false);
  test.year = year;
  // The settings' list belongs to the main thread; only the album-art picker
  // asks for Limited, and it runs there.
  if (limited && onMainThread()) test.associations = FileAssociations;
  QString albumPattern = test.albumText;
  albumPattern.replace(QLatin1Char('_'), QLatin1Char('?')).replace(QLatin1Char(' '), QLatin1Char('?'));
  const QString prefix = albumPattern + QStringLiteral("*");

  const bool pump = onMainThread();
  int counted = 0;
  for (const QString& name : pictureNamesOf(folder)) {
    const QString n = name.toLower();
    if (!sharedFolder || WildcardMatch(n, prefix)) {
      if (sharedFolder ? acceptsName(test, n) : IsImageFile(n)) list.append(folder + name);
      if (IsImageFile(n)) {
        ++counted;
        if (pump) ProcessPendingMessages(false);
      }
    }
    if ((!sharedFolder && all && counted >= 100) || (!all && list.size() == 1) ||
        (limited && list.size() == 200 && counted > 1) || test.stop) {
      break;
    }
  }
  if (list.size() >= 2) orderCandidates(list, folder, albumPattern);

  // A placeholder is not art; with real pictures beside it, it goes to the
  // Trash (never deleted: "running on empty.jpg" may be a real cover).
  QString placeholder;
  for (const QString& entry : list) {
    if (WildcardMatch(orderKey(folder, entry), QStringLiteral("*empty.jpg")) && IsImageFile(entry)) placeholder = entry;
  }
  if (!placeholder.isEmpty() && counted > 1 && PathExists(placeholder)) {
    RecyclePath(placeholder);
    list.removeOne(placeholder);
  }
  return list;
}

bool WildcardMatch(const QString& text, const QString& pattern) {
  qsizetype t = 0;
  qsizetype p = 0;
  qsizetype star = -1;
  qsizetype resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == text.at(t))) {
      ++t;
      ++p;
    } else if (star >= 0) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) ++p;
  return p == pattern.size();
}

}  // namespace core
