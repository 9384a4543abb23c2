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
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

inline constexpr uid_t kOtherUid = 65534;  // "nobody" on Debian
inline constexpr gid_t kOtherGid = 65534;  // "nogroup"

class AsOtherUser {
 public:
  AsOtherUser() {
    if (::geteuid() != 0) {
      why_ = "acting as another user needs root";
      return;
    }
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? size_t(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) < 0) groups_.clear();
    const gid_t other = kOtherGid;
    if (::setgroups(1, &other) != 0 || ::setegid(kOtherGid) != 0 || ::seteuid(kOtherUid) != 0) {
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

}  // namespace test_support
