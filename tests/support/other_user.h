#pragma once
// Acting as another user inside a test run as root: permission checks that
// root passes by its capabilities (a sticky folder, a folder without write
// permission) bind an ordinary user.
//
//   test_support::AsOtherUser nobody;
//   if (!nobody.Active()) GTEST_SKIP() << nobody.Why();
//   ... every system call now runs as uid and gid 65534 ...
//
// Only the effective ids change (and the supplementary groups), the real and
// saved ones stay root's, so the scope can end and give root back; as the
// effective uid leaves 0 the kernel clears the effective capabilities, and
// they come back with it. The ids are those of the whole process.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

inline constexpr uid_t kOtherUid = 65534;  // "nobody" on Debian
inline constexpr gid_t kOtherGid = 65534;  // "nogroup"

class AsOtherUser {
 public:
  AsOtherUser() : AsOtherUser(kOtherUid, kOtherGid) {}
  AsOtherUser(uid_t uid, gid_t gid) {
    if (::geteuid() != 0) {
      why_ = "acting as another user needs root";
      return;
    }
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? size_t(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) < 0) groups_.clear();
    const gid_t other = gid;
    if (::setgroups(1, &other) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0) {
      why_ = std::string("the ids of another user were refused: ") + std::strerror(errno);
      Restore();
      return;
    }
    active_ = true;
  }
  ~AsOtherUser() {
    if (active_) Restore();
  }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;

  bool Active() const { return active_; }
  const std::string& Why() const { return why_; }

 private:
  void Restore() {
    [[maybe_unused]] const int uid = ::seteuid(0);
    [[maybe_unused]] const int gid = ::setegid(0);
    [[maybe_unused]] const int groups = ::setgroups(groups_.size(), groups_.data());
    active_ = false;
  }

  bool active_ = false;
  std::string why_;
  std::vector<gid_t> groups_;
};

// A user of the machine's own, made by useradd for one test and removed by
// userdel when the scope ends (root only). For a test that runs its body in
// another process (a namespace), the outer process holds it, so it goes even
// when the inner run crashed.
class AddedUser {
 public:
  AddedUser() {
    if (::geteuid() != 0) {
      why_ = "creating a second user needs root";
      return;
    }
    name_ = QStringLiteral("orbtest%1").arg(::getpid());
    QProcess add;
    add.start(QStringLiteral("useradd"), {QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                          QStringLiteral("/usr/sbin/nologin"), name_});
    if (!add.waitForFinished(60000) || add.exitStatus() != QProcess::NormalExit || add.exitCode() != 0) {
      why_ = "useradd refused: " + QString::fromLocal8Bit(add.readAllStandardError()).trimmed().toStdString();
      if (why_ == "useradd refused: ") why_ += add.errorString().toStdString();
      name_.clear();
      return;
    }
    const passwd* entry = ::getpwnam(name_.toLocal8Bit().constData());
    if (!entry) {
      why_ = "the new user cannot be found";
      return;
    }
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
    active_ = true;
  }
  ~AddedUser() {
    if (name_.isEmpty()) return;
    QProcess remove;
    remove.start(QStringLiteral("userdel"), {name_});
    remove.waitForFinished(60000);
  }
  AddedUser(const AddedUser&) = delete;
  AddedUser& operator=(const AddedUser&) = delete;

  bool Active() const { return active_; }
  const std::string& Why() const { return why_; }
  const QString& Name() const { return name_; }
  uid_t Uid() const { return uid_; }
  gid_t Gid() const { return gid_; }

 private:
  bool active_ = false;
  std::string why_;
  QString name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace test_support
