#include "core/file_search.h"

#include "core/message_pump.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace core {

namespace {

using DirectoryId = std::pair<dev_t, ino_t>;

bool IdentifyDirectory(const QString& path, DirectoryId& id) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

FileEntryInfo DescribeEntry(const QFileInfo& file, const QString& name) {
  FileEntryInfo info;
  info.Name = name;
  info.IsSymlink = file.isSymLink();
  info.Exists = file.exists() || info.IsSymlink;
  info.IsDirectory = file.isDir();
  info.IsHidden = name.startsWith(QLatin1Char('.'));
  info.IsReadOnly = info.Exists && !file.isWritable();
  info.Size = info.IsDirectory ? 0 : file.size();
  info.LastWrite = file.lastModified();
  info.Created = file.birthTime();
  return info;
}

// The record of a folder itself, looked up by its path without the trailing "/".
FileEntryInfo DescribeFolder(const QString& folder) {
  QString path = folder;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty()) path = QStringLiteral(".");
  const QFileInfo file(path);
  return DescribeEntry(file, file.fileName().isEmpty() ? path : file.fileName());
}

// Names in a folder, hidden and system entries included, "." and ".." left out.
// Sorted, so a walk reports folders in a stable, readable order (directory
// order on Linux file systems is arbitrary).
QStringList ListNames(const QString& folder) {
  QStringList names;
  QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    names.append(it.fileName());
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  return names;
}

// Glob match of "*" and "?" over characters compared ignoring case.
bool Glob(const QString& name, const QString& mask) {
  qsizetype n = 0;
  qsizetype m = 0;
  qsizetype starMask = -1;
  qsizetype starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == QLatin1Char('?') ||
                            (mask[m] != QLatin1Char('*') &&
                             name[n].toCaseFolded() == mask[m].toCaseFolded()))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
      starMask = m++;
      starName = n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
  return m == mask.size();
}

class Walker {
 public:
  explicit Walker(TFileSearches& search) : search_(search) {}

  void Walk(const QString& folder, const QString& mask, const FileEntryInfo& folderRecord) {
    DirectoryId id{};
    if (IdentifyDirectory(folder.isEmpty() ? QStringLiteral(".") : folder, id) &&
        !visited_.insert(id).second) {
      return;  // already walked: a symlink back into the tree
    }
    Step([&] {
      if (search_.OnChangeFolder) search_.OnChangeFolder(folder, folderRecord);
    });
    const QStringList names = ListNames(folder);
    for (const QString& name : names) {
      if (search_.Stop) return;
      if (!TFileSearches::MatchesMask(name, mask)) continue;
      ProcessPendingMessages();
      Step([&] {
        if (search_.OnFileFind) search_.OnFileFind(folder, DescribeEntry(QFileInfo(folder + name), name));
      });
    }
    if (search_.Stop || !search_.RecurseSubFolders) return;
    for (const QString& name : names) {
      ProcessPendingMessages();
      if (search_.Stop) return;
      const QFileInfo file(folder + name);
      if (!file.isDir()) continue;
      Walk(folder + name + QLatin1Char('/'), mask, DescribeEntry(file, name));
    }
  }

 private:
  template <typename F>
  void Step(F step) {
    try {
      step();
    } catch (...) {
      // A failing handler skips to the next entry.
    }
  }

  TFileSearches& search_;
  std::set<DirectoryId> visited_;
};

}  // namespace

QStringList TFileSearches::SplitPatterns(const QString& searchFile) {
  QStringList patterns;
  QString folder;
  bool first = true;
  for (const QString& item : searchFile.split(QLatin1Char(';'))) {
    if (item.isEmpty()) continue;
    const QString pattern = first ? item : folder + item;
    first = false;
    patterns.append(pattern);
    folder = pattern.left(pattern.lastIndexOf(QLatin1Char('/')) + 1);
  }
  return patterns;
}

bool TFileSearches::MatchesMask(const QString& name, const QString& mask) {
  if (mask.isEmpty() || mask == QLatin1String("*.*")) return true;
  return Glob(name, mask);
}

void TFileSearches::Start() {
  Stop = false;
  searching_ = true;
  filesFound_.clear();
  for (const QString& pattern : SplitPatterns(SearchFile)) {
    if (Stop) break;
    Walker walker(*this);  // each pattern may walk the same folders again
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = pattern.left(slash + 1);
    const QString mask = pattern.mid(slash + 1);
    walker.Walk(folder, mask, DescribeFolder(folder));
  }
  try {
    if (OnFinish) OnFinish(this);
  } catch (...) {
  }
  searching_ = false;
}

}  // namespace core
