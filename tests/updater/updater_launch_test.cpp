// LaunchSelfUpdate with the real updater embedded, as the program carries it:
// written out, started with the executable's path, and the new program in
// place and running after the old one has gone.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/folders.h"
#include "core/self_update.h"
#include "tests/support/application.h"
#include "tests/updater/stand_in_folder.h"

namespace {

TEST(UpdaterLaunch, TheEmbeddedUpdaterPutsTheNewProgramInPlaceAndStartsIt) {
  test_support::EnsureCoreApplication();
  test_support::StandInFolder place;
  EXPECT_EQ(test_support::ReadFileBytes(QString::fromLatin1(core::kUpdaterResource)),
            test_support::ReadFileBytes(QStringLiteral(ORBELANTO_UPDATE_PROGRAM)));
  core::DataFolder = place.dir.path() + QStringLiteral("/Data Folder/");
  core::SetExecutablePath(place.exe);
  place.PutNew();

  ASSERT_TRUE(core::LaunchSelfUpdate());
  EXPECT_EQ(place.WaitForMarker(), "new " + QFile::encodeName(place.exe));
  EXPECT_EQ(test_support::ReadFileBytes(place.exe), place.newBytes);
  EXPECT_TRUE(QFileInfo(core::SelfUpdatePath()).isExecutable());
  // The updater removes the old program's second name once the new one runs.
  QDeadlineTimer deadline(10000);
  while (QFileInfo::exists(place.exe + ".old") && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(place.Entries(), (QStringList{"marker", "orbelanto"}));
  core::SetExecutablePath({});
  core::DataFolder.clear();
}

}  // namespace
