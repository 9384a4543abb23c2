#pragma once
// Replaces a file's content, or gives a new file, without ever leaving it
// half written: the content goes into a new file in the same folder (unique
// name, created exclusively, never through a symbolic link), which takes the
// original's mode (or the mode given for a new file), reaches the disk and
// is renamed over the target. Until Commit succeeds the target is untouched.
// A target that a new file would not fully replace (one with other names, or
// whose owner the new file cannot take) is written in its place instead, a
// whole copy of it kept aside until the new content is checked (see Commit).
// The one atomic-replace routine of the program: tag rewrites, picture files
// and the update's downloads all go through it.

#include <sys/stat.h>
#include <sys/types.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/byte_stream.h"

namespace core {

class SafeRewrite {
 public:
  // Target may be a symbolic link: the file it points to is replaced.
  explicit SafeRewrite(const QString& target, const QString& suffix = QStringLiteral(".$$$"));
  // A new file: Target need not exist, and the file gets exactly Mode (0644,
  // the running program's mode for a new executable) whatever stood there.
  SafeRewrite(const QString& target, mode_t newFileMode, const QString& suffix);
  ~SafeRewrite();  // removes the temporary file unless committed
  SafeRewrite(const SafeRewrite&) = delete;
  SafeRewrite& operator=(const SafeRewrite&) = delete;

  // The temporary name is ".<name>.XXXXXX<suffix>", the name's bytes cut
  // where that would pass the folder's longest name.
  bool Create();
  // Create, then the target's bytes copied into the temporary file, for a
  // writer that changes a file in place by its name (the temporary one) and
  // cannot be trusted to tell a failed write. A target that is read-only
  // (no write bit, even for root) is refused. EachPiece runs between pieces.
  bool CreateCopy(const std::function<void()>& eachPiece = {});
  // The temporary file, open for reading and writing; valid after Create.
  ByteStream& Stream();
  // Copies the original's owner, group, extended attributes and mode (or
  // gives the new file's mode), flushes to disk once and renames over the
  // target. An attribute of the user.* kind that cannot be carried fails the
  // commit; others the process may not set (security.*) are left behind.
  //
  // A target with more than one name (hard links), or whose owner and group
  // the new file cannot take (a song of another user in a shared folder),
  // keeps its inode: a whole copy of it goes aside, the new content is
  // written over it, flushed and read back, and only then does the copy go;
  // when anything fails the copy's content is put back. A target that is
  // read-only for us is refused then. EachPiece runs between pieces.
  bool Commit(const std::function<void()>& eachPiece = {});
  // Commit always gives the target a new inode, for files that a running
  // program may hold mapped (the update's plug-ins and executables): they
  // must never change in place.
  void ReplaceByRename() { keepFile_ = false; }
  void Discard();

  QString TemporaryName() const { return tempName_; }
  QString TargetName() const { return target_; }
  QString ErrorText() const { return error_; }

 private:
  bool Fail(const QString& what);
  bool CommitInPlace(const struct stat& original, const QString& why, const std::function<void()>& eachPiece);
  QString target_;
  QString suffix_;
  QString tempName_;
  QString error_;
  std::unique_ptr<ByteStream> stream_;
  std::optional<mode_t> newFileMode_;
  int fd_ = -1;
  bool committed_ = false;
  bool keepFile_ = true;
};

// Flushes the folder of the last rewrite, whose rename waits for it until
// a rewrite in another folder comes (see safe_rewrite.cpp); a command that
// rewrote files calls it when it is done.
void FlushRewrittenFolders();

}  // namespace core
