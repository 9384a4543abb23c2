#pragma once
// The update's transfers, without widgets: each signature fetched to memory,
// each file into a new temporary file beside its target, hashed as it
// arrives and kept only when its signature is good and names it. Nothing
// stands under a target's name until every file of the update is verified;
// then CommitAll renames them over their targets. A failure (the site, TLS,
// a full disk, Escape) leaves every target as it was and removes the
// temporaries.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/minisign_signature.h"
#include "core/safe_rewrite.h"

namespace ui::update {

// Caps on what the site may send.
inline constexpr qint64 kSignatureCap = 16 << 10;
inline constexpr qint64 kListCap = 256 << 10;

struct VerifiedText {
  QByteArray bytes;
  QString trustedComment;
};

// Url's bytes, when Url + ".minisig" is a good signature of them by Key.
// Only https addresses are fetched. Error says why not.
std::optional<VerifiedText> FetchVerified(const core::MinisignPublicKey& key, const QString& url, QString* error);

class StagedUpdate {
 public:
  explicit StagedUpdate(core::MinisignPublicKey key) : key_(std::move(key)) {}
  ~StagedUpdate();  // the temporaries of an update not committed are removed

  // Fetches Url into a new file beside Target and its signature; keeps the
  // file when the signature is good and its trusted comment is Comment. The
  // file gets NewFileMode, or the mode of the file at Target when none is given.
  bool Stage(const QString& url, const QString& target, const QString& comment, std::optional<mode_t> newFileMode);
  // Renames the staged files over their targets, in the order staged, and
  // flushes their folders. False at the first rename that fails.
  bool CommitAll();
  // Removes every staged file not yet renamed.
  void DiscardAll();

  QString Error() const { return error_; }
  int StagedCount() const { return int(staged_.size()); }

 private:
  bool Fail(const QString& text);
  core::MinisignPublicKey key_;
  std::vector<std::unique_ptr<core::SafeRewrite>> staged_;
  QString error_;
};

// "https://..." only; empty for any other address.
QString HttpsAddress(const QString& url);

}  // namespace ui::update
