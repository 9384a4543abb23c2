// The real `update` program against a running stand-in in a folder with blanks.

#include <signal.h>

#include <QProcess>
#include <QRandomGenerator>

#include "tests/support/peer_tools.h"
#include "tests/updater/stand_in_folder.h"

namespace {

using test_support::StandInFolder;

// The path of the built updater program, taken from a build-time definition.
const QString kUpdate = QStringLiteral(ORBELANTO_UPDATE_PROGRAM);

// cmp's verdict: Path holds exactly the bytes of Reference.
bool SameBytes(const QString& path, const QString& reference) {
  // cmp -s prints nothing and exits with 0 only when both files hold the same bytes.
  return test_support::RunTool(QStringLiteral("cmp"), {"-s", path, reference}).exitCode == 0;
}

// Started with no arguments, the updater only prints its name line and exits with success.
TEST(UpdaterProgram, WithoutArgumentsItOnlySaysWhatItIs) {
  const auto r = test_support::RunTool(kUpdate, {});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.startsWith("Self-update for orbelanto\n")) << r.out.toStdString();
}

TEST(UpdaterProgram, WaitsForTheRunningProgramThenStartsTheNewOneInItsPlace) {
  StandInFolder place;
  place.Hold();
  QProcess running;
  running.start(place.exe, {});
  ASSERT_TRUE(running.waitForStarted());
  ASSERT_EQ(place.WaitForMarker(), "old " + QFile::encodeName(place.exe));
  QFile::remove(place.Marker());
  place.PutNew();

  // The path split over arguments at its blanks, as a shell would split it unquoted.
  QProcess update;
  // The program path holds blanks ("My Apps", "orbelanto folder"), so the updater gets it as
  // several arguments and must join them again.
  update.start(kUpdate, place.exe.split(u' '));
  ASSERT_TRUE(update.waitForStarted());
  EXPECT_FALSE(update.waitForFinished(800)) << "the updater did not wait for the running program";
  EXPECT_TRUE(SameBytes(place.exe, QStringLiteral(ORBELANTO_STAND_IN_OLD)));

  place.Release();
  ASSERT_TRUE(running.waitForFinished(10000));
  ASSERT_TRUE(update.waitForFinished(20000));
  EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
  EXPECT_EQ(place.WaitForMarker(), "new " + QFile::encodeName(place.exe));
  EXPECT_TRUE(SameBytes(place.exe, QStringLiteral(ORBELANTO_STAND_IN_NEW)));
  // No ".uTMP" or ".old" file may be left in the folder after a successful update.
  EXPECT_EQ(place.Entries(), (QStringList{"marker", "orbelanto"}));
}

// With no new file, one lacking the run bit, or a shell script in place of an ELF binary, the
// updater still exits with 0 and starts the old program. The rejected ".uTMP" file stays in the
// folder.
TEST(UpdaterProgram, WithoutAGoodNewProgramTheOldOneStarts) {
  struct Case {
    const char* name;
    std::function<void(StandInFolder&)> put;
    QStringList left;
  };
  const Case cases[] = {
      {"no new program", [](StandInFolder&) {}, {"marker", "orbelanto"}},
      {"without run bit", [](StandInFolder& p) { p.PutNew(0644); }, {"marker", "orbelanto", "orbelanto.uTMP"}},
      {"not ELF",
       [](StandInFolder& p) { StandInFolder::Put(p.exe + ".uTMP", "#!/bin/sh\ntouch \"$0.ran\"\n", 0755); },
       {"marker", "orbelanto", "orbelanto.uTMP"}},
  };
  for (const Case& c : cases) {
    StandInFolder place;
    c.put(place);
    const auto r = test_support::RunTool(kUpdate, {place.exe});
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
    EXPECT_EQ(place.WaitForMarker(), "old " + QFile::encodeName(place.exe)) << c.name;
    EXPECT_TRUE(SameBytes(place.exe, QStringLiteral(ORBELANTO_STAND_IN_OLD))) << c.name;
    EXPECT_EQ(place.Entries(), c.left) << c.name;
  }
}

// A path that does not exist makes the updater exit with code 1 and write an error message.
TEST(UpdaterProgram, APathThatNeverBecomesWritableStartsNothing) {
  StandInFolder place;
  const auto r = test_support::RunTool(kUpdate, {place.folder + "/missing"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.isEmpty());
}

// Forty runs each kill the updater at a random moment between 0 and 60 ms. Every run must leave
// the program file holding exactly the old or exactly the new bytes.
TEST(UpdaterProgram, KilledAtAnyMomentTheProgramIsTheOldOrTheNewOne) {
  int sawOld = 0;
  int sawNew = 0;
  for (int run = 0; run < 40; ++run) {
    StandInFolder place;
    place.PutNew();
    QProcess update;
    update.start(kUpdate, {place.exe});
    ASSERT_TRUE(update.waitForStarted());
    QThread::usleep(QRandomGenerator::global()->bounded(0, 60000));
    ::kill(pid_t(update.processId()), SIGKILL);
    update.waitForFinished(10000);
    const bool isOld = SameBytes(place.exe, QStringLiteral(ORBELANTO_STAND_IN_OLD));
    const bool isNew = SameBytes(place.exe, QStringLiteral(ORBELANTO_STAND_IN_NEW));
    EXPECT_TRUE(isOld || isNew) << "run " << run << ": " << place.Entries().join(u' ').toStdString();
    sawOld += isOld;
    sawNew += isNew;
    // A started stand-in ends by itself; let it write before the folder goes.
    if (isNew) place.WaitForMarker(2000);
  }
  // How often each outcome occurred is recorded in the test report rather than asserted.
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

}  // namespace
