/*
 * Turns one playlist entry into the path of an existing playable audio file, or an empty string.
 * ResolvePlaylistEntry first decodes local "file:" addresses and refuses other schemes, then takes
 * either a drive-letter route or a plain-name route. Each route builds an ordered list of
 * candidate paths, and firstPlayable returns the first one that IsPlayableRegularFile accepts,
 * checking the extension first and then stat. PlaylistLineToFileName chains the per-format line
 * parser to this resolver.
 */
#include "core/playlist_entries.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "core/file_kinds.h"
#include "core/native_names.h"
#include "core/path_text.h"

namespace core {

namespace {

bool startsWithDrive(const QString& name) {
  // Only an ASCII letter followed by ":" counts, so "é:" and "1:" are not drives; a name of one
  // character fails the size check.
  return name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 128 && name.at(0).isLetter();
}

// "scheme://" with a scheme of two or more characters (one letter is a drive).
bool isAddress(const QString& entry) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
  return scheme.match(entry).hasMatch();
}

// The local path of a "file:" address; empty for another machine's or a broken one.
QString localPathOfFileAddress(const QString& entry) {
  const QUrl url(entry, QUrl::TolerantMode);
  if (!url.isValid() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0) return {};
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) return {};
  QString path = url.path(QUrl::FullyDecoded);
  // "file:///C:/Music/a.mp3" is a Windows drive name.
  if (path.size() >= 3 && path.at(0) == u'/' && startsWithDrive(path.mid(1))) path.remove(0, 1);
  return path;
}

QString joined(const QString& folder, const QString& relative) { return QDir::cleanPath(folder + u'/' + relative); }

QString firstPlayable(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    if (IsPlayableRegularFile(candidate)) return candidate;
  }
  return {};
}

// The tries of one name written with "/" separators.
QString resolveName(const QString& name, const QString& folder) {
  const QString alone = ExtractCleanName(name);
  QStringList candidates;
  if (name.startsWith(u'/')) {
    candidates << name;
  } else {
    candidates << joined(folder, name);
  }
  // The bare-name try is added only when ExtractCleanName returns something, and it always comes
  // after the name as written.
  if (!alone.isEmpty()) candidates << joined(folder, alone);
  return firstPlayable(candidates);
}

QString resolveDriveName(const QString& name, const QString& folder) {
  // For example, "D:\Music\a.mp3" gives rest "/Music/a.mp3": first tried as that absolute path,
  // then as folder + "Music/a.mp3" once the leading slashes are gone.
  QString rest = name.mid(2);
  rest.replace(u'\\', u'/');
  QStringList candidates;
  if (rest.startsWith(u'/')) candidates << rest;
  while (rest.startsWith(u'/')) rest.remove(0, 1);
  if (!rest.isEmpty()) candidates << joined(folder, rest);
  const QString alone = ExtractCleanName(rest);
  if (!alone.isEmpty()) candidates << joined(folder, alone);
  return firstPlayable(candidates);
}

}  // namespace

bool IsPlayableRegularFile(const QString& path) {
  if (path.isEmpty() || !IsAudioFile(path)) return false;
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts; a dangling link fails stat
  // and gives false.
  return ::stat(EncodeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString ResolvePlaylistEntry(const QString& entry, const QString& playlistFile) {
  QString name = entry;
  if (name.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
    name = localPathOfFileAddress(name);
  } else if (isAddress(name)) {
    return {};
  }
  if (name.isEmpty()) return {};
  const QString folder = QFileInfo(playlistFile).absolutePath();
  if (startsWithDrive(name)) return resolveDriveName(name, folder);
  QString found = resolveName(name, folder);
  // The replacement is done on a copy, so the first try has already used the name exactly as
  // written.
  if (found.isEmpty() && name.contains(u'\\')) found = resolveName(QString(name).replace(u'\\', u'/'), folder);
  return found;
}

QString PlaylistLineToFileName(const QString& line, PlaylistFormat format, const QString& playlistFile) {
  return ResolvePlaylistEntry(PlaylistLineEntry(line, format), playlistFile);
}

}  // namespace core
