#include "ui/operations/dialogs/picker_files.h"

#include "core/directory_lookups.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/value_helpers.h"

namespace ui {

namespace {

// Never destroyed: a picker's listing worker, which is not waited for, may
// still read it while the program's end destroys its statics.
const QStringList& PlaylistExtensions() {
  static const auto* kinds = new QStringList{QStringLiteral(".pls"), QStringLiteral(".m3u"), QStringLiteral(".asx")};
  return *kinds;
}

}  // namespace

QStringList PickerKindExtensions(const QString& ext) {
  const QString lower = ext.toLower();
  if (PlaylistExtensions().contains(lower)) return PlaylistExtensions();
  return {lower};
}

QStringList ListPickerFiles(const QString& folder, const QString& ext) {
  QStringList names;
  if (folder.isEmpty()) return names;
  const QStringList kinds = PickerKindExtensions(ext);
  for (const QString& name : core::ThreadedFolderEntryNames(folder))
    if (kinds.contains(core::ExtractLowerExt(name))) names.append(name);
  return names;
}

QString MakeSaveFileName(const QString& folder, const QString& name, const QString& ext) {
  const QString lowerExt = ext.toLower();
  const QString typed = name.trimmed();
  // The extension as the user typed it; only its kind is compared ignoring case.
  const QString typedName = core::ExtractCleanName(typed);
  const qsizetype dot = typedName.lastIndexOf(u'.');
  const QString typedExt = dot < 0 ? QString() : typedName.mid(dot);
  QString stem = typed.left(typed.size() - typedExt.size());
  // A typed extension stands only when it is of the dialog's kind: a library
  // named "x.m3u" is still a library.
  const QString finalExt =
      !typedExt.isEmpty() && PickerKindExtensions(lowerExt).contains(typedExt.toLower()) ? typedExt : lowerExt;
  // A name that is nothing but an extension would make a hidden file.
  if (core::IsEmptyValue(stem)) {
    if (lowerExt == QLatin1String(".adb"))
      stem = QStringLiteral("orbelanto database");
    else if (PlaylistExtensions().contains(lowerExt))
      stem = QStringLiteral("orbelanto playlist");
    else
      return {};
  }
  // The typed name is one component, in the case the user typed it:
  // separators in it are cleaned away, and the folder above it is kept
  // exactly as the user picked it.
  const QString cleaned = core::CleanFileNameComponent(stem + finalExt);
  if (cleaned.isEmpty()) return {};
  return core::AddTrailingDelimiter(folder) + cleaned;
}

}  // namespace ui
