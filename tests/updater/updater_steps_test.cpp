/*
 * Tests the updater's steps against a real program in a temporary StandInFolder. The steps covered
 * are joining split arguments, waiting for the running program to end, checking that a candidate
 * file is a runnable ELF program for this machine, swapping the new executable in, and starting
 * the app. The tests read the folder's listing and the marker file the started program writes to
 * learn which build ran and what the swap left behind. The swap tests need the order swap, then
 * start: StartMainApp with true is what removes ".old" or puts it back.
 */
#include "updater/updater_steps.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/peer_tools.h"
#include "tests/updater/stand_in_folder.h"

namespace {

using namespace std::chrono_literals;
using test_support::StandInFolder;
using updater::SwapResult;
using updater::WaitResult;

// The updater functions take native file names as std::string, so each QString path goes through
// QFile::encodeName first.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

TEST(UpdaterArguments, APathSplitAtItsBlanksArrivesWholeAndNothingIsCut) {
  const std::string longName = "/tmp/" + std::string(300, 'n') + "/orbelanto";
  struct Case {
    std::vector<std::string> arguments;
    std::string joined;
  };
  // Pieces are joined with one blank each, and blanks at either end are trimmed. For example,
  // {"/opt/a", "b", "c/orbelanto"} gives "/opt/a b c/orbelanto", and {"", " "} joins to blanks
  // only, so it trims to nothing.
  const Case cases[] = {
      {{"/opt/My Apps/orbelanto"}, "/opt/My Apps/orbelanto"},
      {{"/opt/My", "Apps/orbelanto"}, "/opt/My Apps/orbelanto"},
      {{"/opt/a", "b", "c/orbelanto"}, "/opt/a b c/orbelanto"},
      {{longName}, longName},  // longer than 255 characters: whole
      {{"  /opt/x  "}, "/opt/x"},
      {{"", " "}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(updater::JoinArguments(c.arguments), c.joined);
}

TEST(UpdaterWait, WaitsWhileTheProgramRunsAndEndsOnAnyOtherError) {
  StandInFolder place;
  place.Hold();
  QProcess running;
  running.start(place.exe, {});
  ASSERT_TRUE(running.waitForStarted());
  ASSERT_FALSE(place.WaitForMarker().isEmpty());
  // The program is held running, so with a 20 ms step and a 300 ms limit the wait gives up with
  // TimedOut.
  EXPECT_EQ(updater::WaitForTermination(Native(place.exe), 20ms, 300ms), WaitResult::TimedOut);

  // Released while the wait runs: the open succeeds once the program is gone.
  QThread* release = QThread::create([&] {
    QThread::msleep(300);
    place.Release();
  });
  release->start();
  // The helper thread releases the program after 300 ms, well inside the 20 s limit. The same call
  // must therefore end Writable and not TimedOut.
  EXPECT_EQ(updater::WaitForTermination(Native(place.exe), 20ms, 20s), WaitResult::Writable);
  release->wait();
  delete release;
  running.waitForFinished();
  // The wait opened the file to test it but left its bytes as they were.
  EXPECT_EQ(test_support::ReadFileBytes(place.exe), place.oldBytes);  // opened, never truncated

  // A missing path and a folder end the wait at once with Failed; neither counts as a program that
  // is still running.
  EXPECT_EQ(updater::WaitForTermination(Native(place.folder + "/missing"), 20ms, 20s), WaitResult::Failed);
  EXPECT_EQ(updater::WaitForTermination(Native(place.folder), 20ms, 20s), WaitResult::Failed);  // a folder
}

TEST(UpdaterWait, AnImmutableExecutableEndsTheWait) {
  StandInFolder place;
  const auto set = test_support::RunTool("chattr", {"+i", place.exe});
  // Setting the immutable flag needs privileges the test may lack, so a refusal skips the test
  // rather than failing it.
  if (set.exitCode != 0) GTEST_SKIP() << "chattr +i is refused here: " << set.err.toStdString();
  const WaitResult result = updater::WaitForTermination(Native(place.exe), 20ms, 20s);
  // The flag is cleared before the check, so the folder can still be removed when the expectation
  // fails.
  test_support::RunTool("chattr", {"-i", place.exe});
  EXPECT_EQ(result, WaitResult::Failed);
}

TEST(UpdaterSwap, OnlyARegularExecutableElfForThisMachineIsTaken) {
  StandInFolder place;
  const QString candidate = place.folder + "/candidate";
  QByteArray otherMachine = place.newBytes;
  otherMachine[18] = char(EM_SPARC);  // e_machine
  otherMachine[19] = 0;
  QByteArray relocatable = place.newBytes;
  relocatable[16] = char(ET_REL);  // e_type
  relocatable[17] = 0;
  QByteArray otherClass = place.newBytes;
  // Uses the other word size: a 64-bit build marks the file 32-bit, and a 32-bit build marks it
  // 64-bit.
  otherClass[EI_CLASS] = char(sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64);
  struct Case {
    const char* name;
    QByteArray bytes;
    mode_t mode;
    bool runnable;
  };
  const Case cases[] = {
      {"the new program", place.newBytes, 0755, true},
      {"owner may run it", place.newBytes, 0700, true},
      {"a download without run bit", place.newBytes, 0644, false},
      {"a shell script", "#!/bin/sh\necho hi\n", 0755, false},
      {"an HTML page", "<html>Not found</html>", 0755, false},
      {"empty", "", 0755, false},
      {"the ELF magic only", "\x7f" "ELF", 0755, false},
      {"another machine", otherMachine, 0755, false},
      {"another class", otherClass, 0755, false},
      {"an object file", relocatable, 0755, false},
  };
  // Every case reuses the one candidate path with its own bytes and mode. Each refusal must also
  // fill in a reason.
  for (const Case& c : cases) {
    StandInFolder::Put(candidate, c.bytes, c.mode);
    std::string why;
    EXPECT_EQ(updater::IsRunnableProgram(Native(candidate), &why), c.runnable) << c.name << ": " << why;
    if (!c.runnable) {
      EXPECT_FALSE(why.empty()) << c.name;
    }
  }
  QFile::remove(candidate);
  // A symbolic link to the real program is refused even though its target would pass, and a null
  // reason pointer is accepted.
  ASSERT_TRUE(QFile::link(place.exe, candidate));
  EXPECT_FALSE(updater::IsRunnableProgram(Native(candidate), nullptr)) << "a link";
  QFile::remove(candidate);
  ASSERT_TRUE(QDir().mkpath(candidate));
  EXPECT_FALSE(updater::IsRunnableProgram(Native(candidate), nullptr)) << "a folder";
}

TEST(UpdaterSwap, TheOldProgramStaysAsALinkUntilTheNewOneHasStarted) {
  StandInFolder place;
  std::string why;
  // No new file beside the executable yet, so nothing is swapped.
  EXPECT_EQ(updater::SwapInNewExecutable(Native(place.exe), &why), SwapResult::NoNewFile);

  place.PutNew(0644);
  // A new file without the run bit is refused, and the installed program keeps its old bytes.
  EXPECT_EQ(updater::SwapInNewExecutable(Native(place.exe), &why), SwapResult::Refused);
  EXPECT_EQ(test_support::ReadFileBytes(place.exe), place.oldBytes);

  place.PutNew();
  // A stale ".old" of an earlier run is replaced.
  test_support::WriteFileBytes(place.exe + ".old", "stale");
  struct stat before {};
  ASSERT_EQ(::stat(Native(place.exe).c_str(), &before), 0);
  ASSERT_EQ(updater::SwapInNewExecutable(Native(place.exe), &why), SwapResult::Swapped) << why;
  EXPECT_EQ(test_support::ReadFileBytes(place.exe), place.newBytes);
  struct stat old {};
  ASSERT_EQ(::stat(Native(place.exe + ".old").c_str(), &old), 0);
  // Same inode as before the swap: the old program was renamed to ".old", not copied.
  EXPECT_EQ(old.st_ino, before.st_ino);  // the very file, not a copy
  // Only two entries remain: the new file was moved onto the program's name, and the stale ".old"
  // was overwritten.
  EXPECT_EQ(place.Entries(), (QStringList{"orbelanto", "orbelanto.old"}));

  ASSERT_TRUE(updater::StartMainApp(Native(place.exe), true, &why)) << why;
  EXPECT_EQ(place.WaitForMarker(), "new " + QFile::encodeName(place.exe));
  // Once the new program has started, ".old" is removed and the marker is the only other file.
  EXPECT_EQ(place.Entries(), (QStringList{"marker", "orbelanto"}));
}

TEST(UpdaterSwap, ANewProgramThatDoesNotStartGivesWayToTheOldOne) {
  StandInFolder place;
  // An ELF program whose loader is missing: posix_spawn reports the failed exec.
  QByteArray broken = place.newBytes;
  // The loader path in the program's header is damaged so that exec fails even though the ELF
  // checks still pass. A build without that path skips the test.
  const qsizetype interpreter = broken.indexOf("/lib64/ld-linux");
  if (interpreter < 0) GTEST_SKIP() << "the stand-in names no known program loader";
  broken[interpreter + 1] = 'X';
  // Placed under the ".uTMP" name, which is where SwapInNewExecutable takes the new file from, as
  // the swap in the next line shows.
  StandInFolder::Put(place.exe + ".uTMP", broken, 0755);
  std::string why;
  ASSERT_EQ(updater::SwapInNewExecutable(Native(place.exe), &why), SwapResult::Swapped) << why;
  // StartMainApp still returns true because it fell back: the marker shows the old program ran,
  // its bytes are back under the program's name, and ".old" is gone.
  ASSERT_TRUE(updater::StartMainApp(Native(place.exe), true, &why)) << why;
  EXPECT_EQ(place.WaitForMarker(), "old " + QFile::encodeName(place.exe));
  EXPECT_EQ(test_support::ReadFileBytes(place.exe), place.oldBytes);
  EXPECT_EQ(place.Entries(), (QStringList{"marker", "orbelanto"}));

  // Without a swap a failed start is only reported.
  EXPECT_FALSE(updater::StartMainApp(Native(place.folder + "/missing"), false, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
