/*
 * Reads and writes playlist files on disk. Reading opens the path only if it is a regular file,
 * decodes the bytes, detects the format, and resolves each entry; entries that resolve to nothing
 * are counted as skipped. Every write goes through writeWhole, which uses QSaveFile so the target
 * is only replaced when commit succeeds. Adding to a file reads and decodes it first, then writes
 * a byte-for-byte backup, then rewrites the file. PlaylistSkipRecord keeps a set of normalised
 * absolute paths of the playlists that were opened with skipped entries; the Note calls update
 * that set and SaveNeedsQuestion checks it.
 */
#include "ui/main/queue/playlist_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>
#include <optional>

#include "core/file_kinds.h"
#include "core/native_names.h"
#include "core/playlist_entries.h"

namespace ui {

namespace {

// The whole file when Path is a regular file. Opened without blocking and
// checked on the open descriptor, so a FIFO or device put in its place is
// never read.
std::optional<QByteArray> readRegularFile(const QString& path) {
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. O_NOCTTY keeps a terminal
  // from becoming the controlling one. O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(core::EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<QByteArray> bytes;
  // The file type is checked with fstat on the open descriptor rather than on the path, so the
  // check and the read see the same file.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    QFile file;
    // QFile leaves the descriptor open; the ::close below closes it once on every path.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
      const QByteArray all = file.readAll();
      // A read error gives nullopt rather than a truncated byte array.
      if (file.error() == QFileDevice::NoError) bytes = all;
    }
  }
  ::close(fd);
  return bytes;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and renames it only on commit. A failed write makes
  // commit fail, so the result of write needs no separate check.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qWarning("cannot write playlist %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  file.write(bytes);
  if (!file.commit()) {
    qWarning("cannot write playlist %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  return true;
}

// An absolute, cleaned path, so spellings such as "./x.m3u" and "a/../x.m3u" of the same file
// share one key. Symbolic links are not resolved.
QString recordKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

PlaylistReadResult ReadPlaylistFile(const QString& path) {
  PlaylistReadResult result;
  const std::optional<QByteArray> bytes = readRegularFile(path);
  // The status keeps its default, Unreadable.
  if (!bytes) return result;
  const std::optional<QString> text = core::DecodePlaylistText(*bytes);
  if (!text) {
    result.status = PlaylistReadStatus::NotPlaylist;
    return result;
  }
  result.status = PlaylistReadStatus::Read;
  const core::PlaylistFormat format = core::DetectPlaylistFormat(*text, path);
  for (const QString& entry : core::PlaylistEntries(*text, format)) {
    const QString file = core::ResolvePlaylistEntry(entry, path);
    if (file.isEmpty()) {
      ++result.skipped;
    } else {
      result.files.append(file);
    }
  }
  return result;
}

PlaylistWriteStatus SavePlaylistFile(const QString& path, const QList<core::PlaylistRow>& rows) {
  const std::optional<core::PlaylistFormat> format = core::PlaylistFormatForName(path);
  // The extension alone picks the output format; an unknown extension writes nothing.
  if (!format) return PlaylistWriteStatus::NoPlaylistName;
  return writeWhole(path, core::FormatPlaylist(rows, *format)) ? PlaylistWriteStatus::Written
                                                               : PlaylistWriteStatus::Failed;
}

QString PlaylistBackupName(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // For "/music/list.m3u" this gives "/music/list.bak". A name without a dot, or with only a
  // leading dot such as ".m3u", keeps its whole name: "/x/.m3u" becomes "/x/.m3u.bak".
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  // The folder is cut from the path as given, so a relative path stays relative.
  const QString folder = path.left(path.size() - name.size());
  return folder + base + QStringLiteral(".bak");
}

PlaylistWriteStatus AddToPlaylistFile(const QString& path, const QList<core::PlaylistRow>& rows) {
  if (!core::PlaylistFormatForName(path)) return PlaylistWriteStatus::NoPlaylistName;
  const std::optional<QByteArray> bytes = readRegularFile(path);
  if (!bytes) return PlaylistWriteStatus::Failed;
  const std::optional<QString> text = core::DecodePlaylistText(*bytes);
  if (!text) return PlaylistWriteStatus::Failed;
  // The backup is written from the raw bytes before the rewrite, so a failed backup leaves the
  // original untouched.
  if (!writeWhole(PlaylistBackupName(path), *bytes)) return PlaylistWriteStatus::Failed;
  // The appended rows follow the format detected from the text, which may differ from the one the
  // extension alone names.
  const core::PlaylistFormat format = core::DetectPlaylistFormat(*text, path);
  return writeWhole(path, core::AppendToPlaylist(*text, format, rows)) ? PlaylistWriteStatus::Written
                                                                       : PlaylistWriteStatus::Failed;
}

// A later open with nothing skipped clears the entry, so the question stops once the missing files
// are back.
void PlaylistSkipRecord::NoteOpened(const QString& path, int skipped) {
  if (skipped > 0) {
    skippedFiles_.insert(recordKey(path));
  } else {
    skippedFiles_.remove(recordKey(path));
  }
}

void PlaylistSkipRecord::NoteSaved(const QString& path) { skippedFiles_.remove(recordKey(path)); }

bool PlaylistSkipRecord::SaveNeedsQuestion(const QString& path) const {
  return skippedFiles_.contains(recordKey(path));
}

}  // namespace ui
