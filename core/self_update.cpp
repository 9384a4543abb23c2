#include "core/self_update.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/own_version.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"

namespace core {

bool SaveResourceToFile(const QString& resourcePath, const QString& fileName, QFileDevice::Permissions permissions) {
  if (fileName.isEmpty()) return false;
  QFile resource(resourcePath);
  if (!resource.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = resource.readAll();
  if (bytes.isEmpty()) return false;

  const QFileInfo target(fileName);
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
  if (!temporary.open()) return false;
  if (temporary.write(bytes) != bytes.size() || !temporary.flush()) return false;
  if (!temporary.setPermissions(permissions)) return false;
  temporary.close();
  // rename(2) replaces the old name in one step: a file or link planted there
  // is dropped, never followed or reused.
  if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
    return false;
  temporary.setAutoRemove(false);
  return true;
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
