/*
 * Writes the embedded updater to disk and starts it, and builds and compares version texts.
 * SaveResourceToFile reads a resource whole and passes the bytes to SafeRewrite's new-file form: a
 * temporary file is created, written, given the mode that ModeOf derives from Qt permissions, and
 * renamed over the target. LaunchSelfUpdate uses it for the updater, pumps messages, then starts
 * it detached. GetOwnVersionText formats versions, and VersionIsOlder compares four dotted parts.
 */
#include "core/self_update.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <utility>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/own_version.h"
#include "core/safe_rewrite.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"

namespace core {

namespace {

// Each of the nine owner, group and other flags sets its octal bit, and flags outside the table
// add nothing; ReadOwner|WriteOwner|ExeOwner gives 0700.
mode_t ModeOf(QFileDevice::Permissions permissions) {
  mode_t mode = 0;
  const std::pair<QFileDevice::Permission, mode_t> bits[] = {
      {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
      {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
      {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001},
  };
  for (const auto& [permission, bit] : bits) {
    if (permissions.testFlag(permission)) mode |= bit;
  }
  return mode;
}

}  // namespace

bool SaveResourceToFile(const QString& resourcePath, const QString& fileName, QFileDevice::Permissions permissions) {
  if (fileName.isEmpty()) return false;
  QFile resource(resourcePath);
  if (!resource.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = resource.readAll();
  // An empty resource is refused here, so a zero-byte file is never made.
  if (bytes.isEmpty()) return false;
  // A new file renamed over the old name in one step: a file or link planted
  // there is dropped, never followed or reused.
  SafeRewrite rewrite(fileName, ModeOf(permissions), QString());
  // The && chain stops at the first failure, and the rewrite's destructor then removes the
  // temporary file, so the target stays as it was.
  return rewrite.Create() && rewrite.Stream().Write(bytes.constData(), bytes.size()) && rewrite.Commit();
}

QString SelfUpdatePath() { return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("temp/update"); }

bool LaunchSelfUpdate() {
  if (GetTempFolder().isEmpty()) return false;
  const QString path = SelfUpdatePath();
  constexpr QFileDevice::Permissions kOwnerOnlyProgram =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  if (!SaveResourceToFile(QString::fromLatin1(kUpdaterResource), path, kOwnerOnlyProgram)) return false;

  // Let the window finish closing before the updater waits for the executable.
  ProcessPendingMessages(true);
  WaitPumping(1000, true);
  ProcessPendingMessages(false);
  // The result is startDetached's: true only when the updater process started.
  return QProcess::startDetached(path, {ExecutablePath()});
}

// ---- version texts ---------------------------------------------------------------

VersionNumbers OwnVersion() { return {kOwnVersionMajor, kOwnVersionMinor, kOwnVersionRelease, kOwnVersionBuild}; }

namespace {

// At least two digits; a zero is "00", not the empty text a track number gets.
QString twoDigits(int number) { return QString::number(number).rightJustified(2, u'0'); }

}  // namespace

QString GetOwnVersionText(bool withBuild) { return GetOwnVersionText(withBuild, OwnVersion()); }

QString GetOwnVersionText(bool withBuild, const VersionNumbers& version) {
  QString text =
      u' ' + QString::number(version.major) + u'.' + twoDigits(version.minor) + u'.' + twoDigits(version.release);
  if (withBuild) text += u'.' + QString::number(version.build);
  return text;
}

bool VersionIsOlder(const QString& a, const QString& b) {
  const QStringList partsA = SplitText(a.trimmed(), u'.');
  const QStringList partsB = SplitText(b.trimmed(), u'.');
  // Parts after the fourth are never compared.
  if (partsA.size() < 4 || partsB.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    const int numberA = StrToIntDef(partsA[i], 0);
    const int numberB = StrToIntDef(partsB[i], 0);
    if (numberA < numberB) return true;
    if (numberA > numberB || partsA[i] != partsB[i]) return false;
  }
  return false;
}

}  // namespace core
