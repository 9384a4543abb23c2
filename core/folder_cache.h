#pragma once
// A listing of one folder's picture files, kept so the album-art search reads
// a folder that holds many albums once. The search fills it; the file
// operations keep it current when they create, move or delete a file there.
// Names are kept exactly as the file system has them (callers that look names
// up ignoring case do so themselves). Main thread only.

#include <QString>
#include <QStringList>

namespace core {

// The cached folder (with its trailing "/"), empty while nothing is cached.
const QString& FolderCacheFolder();
const QStringList& FolderCacheNames();
// Replaces the cache; an empty Folder empties it.
void SetFolderCache(const QString& folder, const QStringList& names);
void ClearFolderCache();

// When Path lies directly in the cached folder (exact text), its name joins
// the list unless it is there already.
void FolderCacheAdd(const QString& path);
// When Path lies directly in the cached folder, its name leaves the list.
void FolderCacheRemove(const QString& path);

}  // namespace core
