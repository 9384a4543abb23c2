#pragma once
// A program folder with blanks in its path holding a copy of the old
// stand-in as "orbelanto", for the updater's tests.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/fixtures.h"

namespace test_support {

class StandInFolder {
 public:
  StandInFolder() {
    folder = dir.path() + QStringLiteral("/My Apps/orbelanto folder");
    QDir().mkpath(folder);
    exe = folder + QStringLiteral("/orbelanto");
    oldBytes = ReadFileBytes(QStringLiteral(ORBELANTO_STAND_IN_OLD));
    newBytes = ReadFileBytes(QStringLiteral(ORBELANTO_STAND_IN_NEW));
    Put(exe, oldBytes, 0755);
  }
  ~StandInFolder() { Release(); }

  static void Put(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile::remove(path);
    WriteFileBytes(path, bytes);
    ::chmod(QFile::encodeName(path).constData(), mode);
  }
  void PutNew(mode_t mode = 0755) { Put(exe + QStringLiteral(".uTMP"), newBytes, mode); }

  // The stand-in keeps running while the hold file is there.
  void Hold() { WriteFileBytes(folder + QStringLiteral("/hold"), "hold"); }
  void Release() { QFile::remove(folder + QStringLiteral("/hold")); }

  QString Marker() const { return folder + QStringLiteral("/marker"); }
  // The marker's line once a stand-in has started (empty after Ms).
  QByteArray WaitForMarker(int ms = 20000) const {
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(Marker()) && !deadline.hasExpired()) QThread::msleep(10);
    return ReadFileBytes(Marker()).trimmed();
  }
  QStringList Entries() const {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
  QString folder;
  QString exe;
  QByteArray oldBytes;
  QByteArray newBytes;
};

}  // namespace test_support
