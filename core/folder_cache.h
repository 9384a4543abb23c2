#pragma once
// A listing of one folder's picture files, kept so the album-art search reads
// a folder that holds many albums once. The search fills it; the file
// operations keep it current when they create, move or delete a file there.
// Names are kept exactly as the file system has them (callers that look names
// up ignoring case do so themselves). Safe on any thread: the library scan
// searches album art on worker threads; readers get copies.

#include <QString>
#include <QStringList>

namespace core {

// The cached folder (with its trailing "/"), empty while nothing is cached.
QString FolderCacheFolder();
QStringList FolderCacheNames();
// The cached names when the cache lists Folder (exact text); false otherwise.
bool FolderCacheNamesOf(const QString& folder, QStringList& names);
// Replaces the cache; an empty Folder empties it.
void SetFolderCache(const QString& folder, const QStringList& names);
void ClearFolderCache();

// When Path lies directly in the cached folder (exact text), its name joins
// the list unless it is there already.
void FolderCacheAdd(const QString& path);
// When Path lies directly in the cached folder, its name leaves the list.
void FolderCacheRemove(const QString& path);

}  // namespace core
