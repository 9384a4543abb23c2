#pragma once
// Replaces a file's content without ever leaving it half written: the new
// content goes into a new file in the same folder (unique name, created
// exclusively, never through a symbolic link), which takes the original's
// mode and is renamed over it. Until Commit succeeds the original is untouched.

#include <QString>
#include <memory>

#include "core/byte_stream.h"

namespace media::tags {

class SafeRewrite {
 public:
  // Target may be a symbolic link: the file it points to is replaced.
  explicit SafeRewrite(const QString& target, const QString& suffix = QStringLiteral(".$$$"));
  ~SafeRewrite();  // removes the temporary file unless committed
  SafeRewrite(const SafeRewrite&) = delete;
  SafeRewrite& operator=(const SafeRewrite&) = delete;

  bool Create();
  // The temporary file, open for writing; valid after Create.
  core::ByteStream& Stream();
  // Copies the original's owner and mode, flushes to disk once and renames over the original.
  bool Commit();
  void Discard();

  QString TemporaryName() const { return tempName_; }
  QString ErrorText() const { return error_; }

 private:
  bool Fail(const QString& what);
  QString target_;
  QString suffix_;
  QString tempName_;
  QString error_;
  std::unique_ptr<core::ByteStream> stream_;
  int fd_ = -1;
  bool committed_ = false;
};

// Flushes the folder of the last rewrite, whose rename waits for it until
// a rewrite in another folder comes (see safe_rewrite.cpp); a command that
// rewrote files calls it when it is done.
void FlushRewrittenFolders();

}  // namespace media::tags
