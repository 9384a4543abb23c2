#pragma once
// Tests that need file systems of their own (a full tmpfs, read-only bind
// mounts) run their program again inside a new user and mount namespace
// (unshare -rm), where mounting is allowed:
//
//   TEST_F(Suite, Name) {
//     if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
//     ... mount with MountTmpfs / BindReadOnly, then test ...
//   }

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace test_support {

inline constexpr const char* kInsideNamespace = "ORBELANTO_TEST_IN_NAMESPACE";

inline bool InsideNamespace() { return qEnvironmentVariableIsSet(kInsideNamespace); }

// Runs the current test again in a new user and mount namespace. Skips the
// test when the namespace is refused or the inner run skipped. Unshare's
// options may be given: {"-m"} keeps every user id as it is (a mount
// namespace only, root only), for tests that need the files of other users.
// Environment holds variables the inner run gets in addition.
inline void RunInsideNamespace(const QStringList& unshareOptions = {QStringLiteral("-rm")},
                               const QProcessEnvironment& environment = {}) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString("%1.%2").arg(info->test_suite_name(), info->name());
  const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kInsideNamespace, "1");
  for (const QString& name : environment.keys()) env.insert(name, environment.value(name));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start("unshare", unshareOptions + QStringList{"--", self, "--gtest_filter=" + filter});
  ASSERT_TRUE(run.waitForStarted()) << "unshare cannot be started";
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(run.readAll());
  if (out.startsWith("unshare:")) GTEST_SKIP() << "no user and mount namespace here: " << out.trimmed().toStdString();
  if (out.contains("[  SKIPPED ]")) GTEST_SKIP() << out.toStdString();
  EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// A tmpfs of Size ("1m") at Folder, with further mount options ("mode=1777")
// when given; inside the namespace only.
inline bool MountTmpfs(const QString& folder, const char* size, const char* more = nullptr) {
  QDir().mkpath(folder);
  QByteArray options = QByteArray("size=") + size;
  if (more) options += QByteArray(",") + more;
  return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

// Takes a mount of the test's away before its temporary folder goes.
class Unmount {
 public:
  explicit Unmount(const QString& folder) : path_(QFile::encodeName(folder)) {}
  ~Unmount() { ::umount2(path_.constData(), MNT_DETACH); }
  Unmount(const Unmount&) = delete;
  Unmount& operator=(const Unmount&) = delete;

 private:
  QByteArray path_;
};

// Folder becomes a read-only view of itself; inside the namespace only.
inline bool BindReadOnly(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace test_support
