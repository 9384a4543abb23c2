#include "ui/operations/convert/convert_targets.h"

#include <QRandomGenerator>

#include <sys/stat.h>

#include "core/native_names.h"
#include "core/path_text.h"

namespace ui::convert {

namespace {

// Past this many numbers something else is wrong (a folder that lies).
constexpr int kMaxNumber = 9999;

// Folder + Name when Name is one name the file system takes: the name the
// song already has (kept exactly) with the generated " [n]" and extension,
// which hold no separator.
QString JoinName(const QString& folder, const QString& name) {
  if (name.contains(u'/') || name.contains(QChar(0)) || core::EncodeFileName(name).size() > core::kMaxNameBytes)
    return {};
  return core::AddTrailingDelimiter(folder) + name;
}

QString BaseName(const QString& path) {
  const QString name = core::ExtractCleanName(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot > 0 ? name.left(dot) : name;
}

}  // namespace

bool PathTakenOnDisk(const QString& path) {
  // A dangling link holds its name too, so the link itself is asked about.
  struct stat st {};
  return ::lstat(core::EncodeFileName(path).constData(), &st) == 0;
}

QString FreeNumberedName(const QString& folder, const QString& base, const QString& extension, bool tryPlainFirst,
                         const PathTaken& taken) {
  if (folder.isEmpty() || base.isEmpty()) return {};
  for (int n = tryPlainFirst ? 0 : 1; n <= kMaxNumber; ++n) {
    const QString name = n == 0 ? base + extension : QStringLiteral("%1 [%2]%3").arg(base).arg(n).arg(extension);
    const QString path = JoinName(folder, name);
    if (path.isEmpty()) return {};
    if (!taken(path)) return path;
  }
  return {};
}

QString FreeCopyFolder(const QString& folder, const PathTaken& taken) {
  const QString own = core::StripTrailingDelimiter(folder);
  const QString parent = core::ExtractCleanPath(own);
  const QString name = core::ExtractCleanName(own);
  if (parent.isEmpty() || name.isEmpty()) return {};
  for (int n = 1; n <= kMaxNumber; ++n) {
    const QString path = JoinName(parent, QStringLiteral("%1 [%2]").arg(name).arg(n));
    if (path.isEmpty()) return {};
    if (!taken(path)) return core::AddTrailingDelimiter(path);
  }
  return {};
}

ConvertTargets::ConvertTargets(ConvertMode mode, QString extension, PathTaken taken)
    : mode_(mode), extension_(core::CleanFileNameComponent(extension)), taken_(std::move(taken)) {}

bool ConvertTargets::Taken(const QString& path) const { return handedOut_.contains(path) || taken_(path); }

QString ConvertTargets::TargetFor(const QString& source) {
  const QString folder = core::ExtractCleanPath(source);
  const QString base = BaseName(source);
  if (folder.isEmpty() || base.isEmpty()) return {};
  const PathTaken taken = [this](const QString& path) { return Taken(path); };
  QString target;
  switch (mode_) {
    case ConvertMode::Replace: {
      const QString own = folder + base + extension_;
      // The same extension: the new file takes the old one's place at the end.
      if (own == source) {
        target = source;
        break;
      }
      target = FreeNumberedName(folder, base, extension_, true, taken);
      break;
    }
    case ConvertMode::Keep:
      target = FreeNumberedName(folder, base, extension_, true, taken);
      break;
    case ConvertMode::Copy:
      if (copyFolder_.isEmpty()) copyFolder_ = FreeCopyFolder(folder, taken);
      if (copyFolder_.isEmpty()) return {};
      target = FreeNumberedName(copyFolder_, base, extension_, true, taken);
      break;
  }
  if (!target.isEmpty()) handedOut_.insert(target);
  return target;
}

QString TemporaryTargetName(const QString& target, const PathTaken& taken) {
  const QString folder = core::ExtractCleanPath(target);
  const QString name = core::ExtractCleanName(target);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  // A long base is cut so the temporary name fits where the target fits.
  QString shortBase = base.left(120);
  while (!shortBase.isEmpty() && core::EncodeFileName(shortBase).size() > 120) shortBase.chop(1);
  if (shortBase.size() && shortBase.back().isHighSurrogate()) shortBase.chop(1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString tag = QString::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, u'0');
    const QString path = JoinName(folder, u'.' + shortBase + QStringLiteral(".part-") + tag + extension);
    if (path.isEmpty()) return {};
    if (!taken(path)) return path;
  }
  return {};
}

}  // namespace ui::convert
