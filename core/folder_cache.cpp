#include "core/folder_cache.h"

#include "core/path_text.h"

namespace core {

namespace {

struct FolderCache {
  QString folder;
  QStringList names;
};

FolderCache& cache() {
  static FolderCache instance;
  return instance;
}

bool inCachedFolder(const QString& path) {
  const QString& folder = cache().folder;
  return !folder.isEmpty() && ExtractCleanPath(path) == folder;
}

}  // namespace

const QString& FolderCacheFolder() { return cache().folder; }

const QStringList& FolderCacheNames() { return cache().names; }

void SetFolderCache(const QString& folder, const QStringList& names) {
  cache().folder = folder;
  cache().names = folder.isEmpty() ? QStringList() : names;
}

void ClearFolderCache() { SetFolderCache(QString(), {}); }

void FolderCacheAdd(const QString& path) {
  if (!inCachedFolder(path)) return;
  const QString name = ExtractCleanName(path);
  if (!name.isEmpty() && !cache().names.contains(name)) cache().names.append(name);
}

void FolderCacheRemove(const QString& path) {
  if (inCachedFolder(path)) cache().names.removeAll(ExtractCleanName(path));
}

}  // namespace core
