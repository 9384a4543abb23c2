#include "core/letter_case.h"

#include <stdio.h>
#include <sys/stat.h>

#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>

#include "core/native_names.h"
#include "core/path_text.h"

namespace core {

namespace {

bool found(const QString& path) {
  struct stat info;
  return ::lstat(EncodeFileName(path).constData(), &info) == 0;
}

// Folder holds an entry spelled exactly Name.
bool holds(const QString& folder, const QString& name) { return FolderEntryNames(folder).contains(name); }

int renamed(const QString& from, const QString& to) {
  return ::rename(EncodeFileName(from).constData(), EncodeFileName(to).constData()) == 0 ? 0 : errno;
}

}  // namespace

bool IsSameEntryInOtherCase(const QString& source, const QString& target) {
  if (source == target || source.compare(target, Qt::CaseInsensitive) != 0) return false;
  const QStringList from = source.split(u'/');
  const QStringList to = target.split(u'/');
  if (from.size() != to.size() || !found(source) || !found(target)) return false;
  QString folder;  // as Source spells it, with its "/"
  for (qsizetype i = 0; i < from.size(); ++i) {
    if (from.at(i) != to.at(i)) {
      const QString in = folder.isEmpty() ? QStringLiteral(".") : folder;
      if (!holds(in, from.at(i)) || holds(in, to.at(i))) return false;
    }
    folder += from.at(i) + u'/';
  }
  return true;
}

int RenameLetterCase(const QString& source, const QString& target) {
  const QString folder = ExtractCleanPath(source);
  const QString name = ExtractCleanName(target);
  const QString spelled = folder + name;
  // Never straight onto the other spelling: the file system sees a rename
  // onto a file that exists, and one that replaces it frees the song's own
  // clusters (fusefat does). Through a name of its own instead.
  QString aside;
  do {
    aside = folder + QStringLiteral(".orbelanto-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
  } while (found(aside));
  int error = renamed(source, aside);
  if (error != 0) return error;
  error = renamed(aside, spelled);
  if (error == 0 && holds(folder.isEmpty() ? QStringLiteral(".") : folder, name)) return 0;
  if (error == 0) error = EIO;
  renamed(found(spelled) ? spelled : aside, source);
  return error;
}

}  // namespace core
