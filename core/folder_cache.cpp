/*
 * Keeps one process-wide folder and its list of entry names behind a single mutex that every
 * function here takes, so readers get copies. Add and remove change the list only while the path's
 * own folder is the cached one.
 */
#include "core/folder_cache.h"

#include <QMutex>
#include <QMutexLocker>

#include "core/path_text.h"

namespace core {

namespace {

struct FolderCache {
  QMutex mutex;
  QString folder;
  QStringList names;
};

// A function-local static is built on first use, so callers from any file or thread meet it ready.
FolderCache& cache() {
  static FolderCache instance;
  return instance;
}

// Called with the mutex held.
bool inCachedFolder(const QString& path) {
  const QString& folder = cache().folder;
  return !folder.isEmpty() && ExtractCleanPath(path) == folder;
}

}  // namespace

QString FolderCacheFolder() {
  QMutexLocker lock(&cache().mutex);
  return cache().folder;
}

QStringList FolderCacheNames() {
  QMutexLocker lock(&cache().mutex);
  return cache().names;
}

bool FolderCacheNamesOf(const QString& folder, QStringList& names) {
  QMutexLocker lock(&cache().mutex);
  // An empty folder never matches, so a cleared cache answers no look-up, not even one for an
  // empty folder text.
  if (folder.isEmpty() || cache().folder != folder) return false;
  names = cache().names;
  return true;
}

void SetFolderCache(const QString& folder, const QStringList& names) {
  QMutexLocker lock(&cache().mutex);
  cache().folder = folder;
  // An empty folder drops the names too, keeping the empty cache a pair of empty values.
  cache().names = folder.isEmpty() ? QStringList() : names;
}

void ClearFolderCache() { SetFolderCache(QString(), {}); }

void FolderCacheAdd(const QString& path) {
  QMutexLocker lock(&cache().mutex);
  if (!inCachedFolder(path)) return;
  const QString name = ExtractCleanName(path);
  // An empty name and a name already listed are skipped, so the list holds no duplicates.
  if (!name.isEmpty() && !cache().names.contains(name)) cache().names.append(name);
}

void FolderCacheRemove(const QString& path) {
  QMutexLocker lock(&cache().mutex);
  if (inCachedFolder(path)) cache().names.removeAll(ExtractCleanName(path));
}

}  // namespace core
