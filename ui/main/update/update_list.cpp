/*
 * Checks the update list: ParseUpdateList takes line one as the version and passes every name
 * through ListedFileTarget with "/" as the base, only to validate it. UpdateTrustedComment builds
 * the text each signature must carry.
 */
#include "ui/main/update/update_list.h"

#include <QRegularExpression>

namespace ui::update {

namespace {

bool IsFourPartVersion(const QString& text) {
  static const QRegularExpression kVersion(QStringLiteral("^[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}\\.[0-9]{1,9}$"));
  return kVersion.match(text).hasMatch();
}

}  // namespace

QString UpdateTrustedComment(const QString& version, const QString& name) {
  return QStringLiteral("orbelanto-update ") + version + u' ' + name;
}

QString ListedFileTarget(const QString& dataFolder, const QString& name) {
  if (dataFolder.isEmpty() || name.isEmpty()) return {};
  QString relative = name;
  relative.replace(u'\\', u'/');
  if (relative.startsWith(u'/')) return {};
  for (const QChar c : relative) {
    // Refuses every control character, newline and DEL included.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
  }
  for (const QString& step : relative.split(u'/')) {
    // An empty step catches "a//b" and a trailing "/".
    if (step.isEmpty() || step == u"." || step == u"..") return {};
  }
  QString folder = dataFolder;
  // "/opt/app" with "plugins\a.so" gives "/opt/app/plugins/a.so", without a doubled slash.
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + relative;
}

std::optional<UpdateList> ParseUpdateList(const QByteArray& verified, QString* error) {
  // Split on "\n" only; trimming each line drops the "\r" of CRLF lines.
  const QStringList lines = QString::fromUtf8(verified).split(u'\n');
  UpdateList list;
  list.version = lines.value(0).trimmed();
  if (!IsFourPartVersion(list.version)) {
    if (error) *error = QStringLiteral("update.txt names no version");
    return std::nullopt;
  }
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString name = lines[i].trimmed();
    if (name.isEmpty()) continue;
    if (ListedFileTarget(QStringLiteral("/"), name).isEmpty()) {
      if (error) *error = QStringLiteral("update.txt lists a file outside the program's folder: %1").arg(name);
      return std::nullopt;
    }
    list.names << name;
  }
  return list;
}

}  // namespace ui::update
