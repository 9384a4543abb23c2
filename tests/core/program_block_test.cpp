/*
 * Tests the core start-up helpers: the per-folder instance name, the refusal to run from inside
 * the cache location, the cache warning text, the process error mode and the splash position. Each
 * test builds its own temporary folders or settings files, so no case depends on another. The
 * cache test sets XDG_CACHE_HOME only for its own run through ScopedEnv. In the error-mode test,
 * InitProcessErrorMode must come before RestoreProcessErrorMode, because Restore puts back only
 * what Init saved and changes nothing once that has been used.
 */
#include "core/program_block.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cfenv>
#include <cmath>
#include <csignal>

#include "platform/ini/ini_file.h"

namespace {

using namespace core;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value and whether the variable was set at all are both read before overwriting,
  // because qgetenv alone cannot tell an unset variable from one set to an empty value.
  ScopedEnv(const char* name, const QString& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedEnv() {
    // An unset variable is unset again rather than left empty, so later tests see the same
    // environment as before.
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(InstanceName, NamesEachFolderApartAndTheSameFolderAlike) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString base = root.path();
  // Only these folders are created, so the "/MyApps" and "/missing" cases cover names that do not
  // exist on disk.
  for (const char* name : {"/Player", "/player", "/Player2", "/My Apps"}) ASSERT_TRUE(QDir().mkpath(base + name));
  // The link points at "/Player", so the "/link" case checks that the name follows symbolic links
  // to the same folder.
  ASSERT_TRUE(QFile::link(base + "/Player", base + "/link"));

  struct Case {
    QString a, b;
    bool same;
  };
  const Case cases[] = {
      {base + "/Player", base + "/player", false},      // Linux folders differ by case
      {base + "/Player", base + "/Player2", false},     // a longer name is another folder
      {base + "/My Apps", base + "/MyApps", false},     // blanks count (the second does not exist)
      {base + "/Player", base + "/link", true},         // reached through a symbolic link
      {base + "/Player", base + "/Player/", true},      // a trailing "/" is the same folder
      {base + "/Player", base + "/x/../Player", true},  // cleaned
      {base + "/missing", base + "/missing/", true},    // a folder that does not exist yet
  };
  // Only whether two names are equal is checked, not their values, so these cases do not depend on
  // the digest.
  for (const Case& c : cases) {
    EXPECT_EQ(InstanceName(c.a) == InstanceName(c.b), c.same) << qPrintable(c.a) << " / " << qPrintable(c.b);
  }
}

TEST(InstanceName, IsSixteenLowerCaseHexDigitsWhateverTheFolder) {
  const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
  // A path of more than 480 characters shows that the name's length does not grow with the path.
  const QString longPath = QStringLiteral("/") + QString(240, u'a') + QStringLiteral("/") + QString(240, u'b');
  for (const QString& folder : {longPath, QStringLiteral("/"), QStringLiteral("/tmp/Ünïcode Folder/")}) {
    EXPECT_TRUE(hex.match(InstanceName(folder)).hasMatch()) << qPrintable(InstanceName(folder));
  }
  // The digest's known start for a fixed path: sha256("/no/such/orbelanto/folder").
  EXPECT_EQ(InstanceName(QStringLiteral("/no/such/orbelanto/folder")),
            QString::fromLatin1(
                QCryptographicHash::hash("/no/such/orbelanto/folder", QCryptographicHash::Sha256).toHex().left(16)));
}

TEST(InternetCache, RefusesOnlyFoldersInsideTheCacheLocation) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString cache = root.path() + "/cache home";
  ASSERT_TRUE(QDir().mkpath(cache + "/browser/downloads/Player"));
  ASSERT_TRUE(QDir().mkpath(root.path() + "/cache homework/Player"));
  // The link leads to the cache folder itself, so a folder reached through it must still count as
  // inside the cache.
  ASSERT_TRUE(QFile::link(cache, root.path() + "/cache link"));
  const ScopedEnv env("XDG_CACHE_HOME", cache);

  struct Case {
    QString folder;
    bool refused;
  };
  const Case cases[] = {
      {cache + "/browser/downloads/Player/", true},
      {cache + "/", true},
      {root.path() + "/cache link/browser/downloads/Player/", true},  // same folder through a link
      {cache + "/../cache home/browser/", true},                      // cleaned first
      {root.path() + "/cache homework/Player/", false},               // a name that only starts alike
      {root.path() + "/", false},
      {root.path() + "/Cache Home/browser/", false},  // case matters on Linux
      {QString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(RunningFromInternetCache(c.folder), c.refused) << qPrintable(c.folder);
}

TEST(InternetCache, MessageIsTheTwoLines) {
  EXPECT_EQ(kInternetCacheMessage, QStringLiteral("Application is running from your internet cache directory!\r\n"
                                                  "Please run/save application from/to a different location!"));
}

TEST(ProcessErrorMode, MasksAndRoundsToNearestThenRestoresTheSavedState) {
  // A custom SIGPIPE handler, upward rounding and, on glibc, a division-by-zero trap are set
  // first, so each change InitProcessErrorMode makes can be seen.
  struct sigaction custom {};
  custom.sa_handler = [](int) {};
  sigemptyset(&custom.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &custom, &before), 0);
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
#if defined(__GLIBC__)
  feenableexcept(FE_DIVBYZERO);
#endif

  InitProcessErrorMode();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
#if defined(__GLIBC__)
  EXPECT_EQ(fegetexcept(), 0);
#endif
  // The divisor is volatile, so the division runs at run time and really meets the masked trap.
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));  // masked: no trap
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);

  RestoreProcessErrorMode();
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
#if defined(__GLIBC__)
  EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
  // Traps are turned off again so that later tests in this process do not stop on a floating-point
  // error.
  fedisableexcept(FE_ALL_EXCEPT);
#endif
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, custom.sa_handler);

  // The rounding mode and the SIGPIPE handler from before the test are put back by hand before the
  // last Restore call.
  std::fesetround(FE_TONEAREST);
  sigaction(SIGPIPE, &before, nullptr);
  RestoreProcessErrorMode();  // nothing saved any more: changes nothing
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(SplashPlacement, CentresOnTheStoredOrDefaultMainWindow) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Against the default 1024x600 window, this 420x220 splash is offset by (1024-420) div 2 = 302
  // and (600-220) div 2 = 190.
  const QSize splash(420, 220);

  struct Case {
    const char* name;
    QString contents;  // empty: no settings file
    QSize screen;
    QPoint expected;
  };
  // In the "stored" case, 100 + (1201-420) div 2 = 490 and 50 + (701-220) div 2 = 290. The
  // lower-case file shows that section and key names match whatever their case, and the "bad
  // values" case falls back to the default window.
  const Case cases[] = {
      // (1920-1024) div 2 + (1024-420) div 2, (1080-600) div 2 + (600-220) div 2
      {"no file", {}, {1920, 1080}, {448 + 302, 240 + 190}},
      // odd sizes truncate: (1367-1024) div 2 = 171, (601-600) div 2 = 0
      {"odd screen", {}, {1367, 601}, {171 + 302, 0 + 190}},
      // a screen smaller than the default window: (801-1024) div 2 = -111, (599-600) div 2 = 0 (toward zero)
      {"small screen", {}, {801, 599}, {-111 + 302, 0 + 190}},
      {"stored",
       "[Settings]\nFormLeft=100\nFormTop=50\nFormWidth=1201\nFormHeight=701\n",
       {1920, 1080},
       {100 + 390, 50 + 240}},
      // a window smaller than the splash: (301-420) div 2 = -59
      {"small window",
       "[settings]\nformleft=-20\nformtop=10\nformwidth=301\nformheight=100\n",
       {1920, 1080},
       {-20 - 59, 10 - 60}},
      {"bad values", "[Settings]\nFormLeft=abc\nFormWidth=\n", {1920, 1080}, {448 + 302, 240 + 190}},
  };
  for (const Case& c : cases) {
    const QString fileName = root.path() + "/" + c.name + ".ini";
    // Empty contents write no file, so IniFile is given a name that does not exist; each case uses
    // its own file name.
    if (!c.contents.isEmpty()) {
      QFile file(fileName);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.contents.toUtf8());
    }
    const platform::ini::IniFile settings(fileName);
    // The case name is streamed so that a failure shows which placement went wrong.
    EXPECT_EQ(SplashPlacement(settings, c.screen, splash), c.expected) << c.name;
  }
}

}  // namespace
