/*
 * Fetches signed files over https only. FetchVerified reads a small file into memory with its
 * ".minisig" signature and verifies the whole body. StagedUpdate::Stage streams a larger file into
 * a SafeRewrite beside its target, hashing every chunk, then verifies the signature over that hash
 * and requires its trusted comment to match exactly. Accepted rewrites gather in staged_ until
 * CommitAll renames them in order; DiscardAll, which the destructor also calls, discards whatever
 * is still there. Each failure stores its text through Fail for Error().
 */
#include "ui/main/update/update_download.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/native_names.h"
#include "core/web_transfer.h"
#include "platform/net/fetch_address.h"
#include "platform/net/http_transfer.h"
#include "ui/main/update/update_list.h"

namespace ui::update {

namespace {

using platform::net::HttpResponse;
using platform::net::TransferResult;

// Why a transfer gave nothing, in words a user can act on.
QString TransferFailure(const QString& name, const HttpResponse& r) {
  // TooLarge, Refused and FileError get their own wording; any other result uses the transfer
  // layer's text.
  switch (r.result) {
    case TransferResult::TooLarge:
      return QStringLiteral("%1: larger than an update file may be").arg(name);
    case TransferResult::Refused:
      return QStringLiteral("%1: only https addresses are fetched").arg(name);
    case TransferResult::FileError:
      return QStringLiteral("%1: could not be written: %2").arg(name, r.error);
    default:
      return QStringLiteral("%1: %2").arg(name, platform::net::TransferFailureText(r));
  }
}

QString LastStep(const QString& url) {
  const QString path = QUrl(url).path();
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash >= 0 ? path.mid(slash + 1) : path;
}

// The signature beside Url (memory, small).
std::optional<QByteArray> FetchSignature(const QString& url, const QString& name, QString* error) {
  platform::net::TransferOptions options;
  // A signature is held in memory, so it is capped at 16 KiB.
  options.maxBytes = kSignatureCap;
  const HttpResponse r = core::WebGet(url + QString::fromUtf16(kSignatureSuffix), options);
  if (!r.ok()) {
    *error = TransferFailure(name + QString::fromUtf16(kSignatureSuffix), r);
    return std::nullopt;
  }
  return r.body;
}

}  // namespace

QString HttpsAddress(const QString& url) {
  const QString trimmed = url.trimmed();
  return platform::net::AddressScheme(trimmed) == u"https" ? trimmed : QString();
}

std::optional<VerifiedText> FetchVerified(const core::MinisignPublicKey& key, const QString& url, QString* error) {
  QString ignored;
  // A null Error is allowed; the text then goes to a local.
  if (!error) error = &ignored;
  const QString address = HttpsAddress(url);
  const QString name = LastStep(url);
  if (address.isEmpty()) {
    *error = QStringLiteral("%1: only https addresses are fetched").arg(name);
    return std::nullopt;
  }
  platform::net::TransferOptions options;
  options.maxBytes = kListCap;
  const HttpResponse r = core::WebGet(address, options);
  if (!r.ok()) {
    *error = TransferFailure(name, r);
    return std::nullopt;
  }
  // The signature is fetched only after the body arrived, from the trimmed address plus
  // ".minisig".
  const auto signature = FetchSignature(address, name, error);
  if (!signature) return std::nullopt;
  // The whole body is verified at once, which its 256 KiB cap keeps small.
  const core::SignatureCheck check = core::VerifyMinisign(key, *signature, r.body);
  if (!check.ok()) {
    *error = QStringLiteral("%1: %2").arg(name, core::SignatureVerdictText(check.verdict));
    return std::nullopt;
  }
  // The trusted comment is returned for the caller to compare against the version and name it
  // expects.
  return VerifiedText{r.body, QString::fromUtf8(check.trustedComment)};
}

// After a successful CommitAll staged_ is empty, so this discards only an update left uncommitted.
StagedUpdate::~StagedUpdate() { DiscardAll(); }

bool StagedUpdate::Fail(const QString& text) {
  error_ = text;
  return false;
}

bool StagedUpdate::Stage(const QString& url, const QString& target, const QString& comment,
                         std::optional<mode_t> newFileMode) {
  const QString address = HttpsAddress(url);
  const QString name = comment.section(u' ', 2, -1);  // after "orbelanto-update <version>"
  if (address.isEmpty()) return Fail(QStringLiteral("%1: only https addresses are fetched").arg(name));
  QString error;
  // The signature comes first, so a missing one fails before any temporary file is created.
  const auto signature = FetchSignature(address, name, &error);
  if (!signature) return Fail(error);

  const QString folder = QFileInfo(target).absolutePath();
  // Missing folders are created for files that are new to the install.
  if (!QDir().mkpath(folder)) return Fail(QStringLiteral("%1: the folder %2 cannot be made").arg(name, folder));
  std::unique_ptr<core::SafeRewrite> rewrite =
      newFileMode ? std::make_unique<core::SafeRewrite>(target, *newFileMode, QString())
                  : std::make_unique<core::SafeRewrite>(target, QString());
  // A plug-in or program the running program holds mapped must never change in place.
  rewrite->ReplaceByRename();
  if (!rewrite->Create()) return Fail(QStringLiteral("%1: %2").arg(name, rewrite->ErrorText()));

  core::MinisignHash hash;
  core::ByteStream& stream = rewrite->Stream();
  QString writeError;
  platform::net::TransferOptions options;
  options.maxBytes = platform::net::kFileCap;
  // Each chunk is hashed only after it was written, so the digest covers exactly the bytes in the
  // temporary file; returning false stops the transfer.
  const HttpResponse r = core::WebDownloadTo(
      address,
      [&](const char* data, qint64 count) {
        if (!stream.Write(data, count)) {
          writeError = stream.ErrorText();
          return false;
        }
        hash.Add(data, count);
        return true;
      },
      options);
  if (!r.ok()) {
    // A write failure reports the stream's own error text captured by the callback.
    if (r.result == TransferResult::FileError) {
      return Fail(QStringLiteral("%1: could not be written to %2: %3")
                      .arg(name, core::ShownFileName(folder), writeError));
    }
    return Fail(TransferFailure(name, r));
  }
  // Verified against the pre-computed hash, since the file was never held in memory whole.
  const core::SignatureCheck check = core::VerifyMinisignHash(key_, *signature, hash.Final());
  if (!check.ok()) return Fail(QStringLiteral("%1: %2").arg(name, core::SignatureVerdictText(check.verdict)));
  // An exact match ties the file to this version and this name, so a file signed for another name
  // or release is refused.
  if (QString::fromUtf8(check.trustedComment) != comment) {
    return Fail(QStringLiteral("%1: its signature names \"%2\", not this file of this version")
                    .arg(name, QString::fromUtf8(check.trustedComment)));
  }
  // Only a file that passed every check joins staged_; on any earlier return its rewrite is
  // dropped without being kept.
  staged_.push_back(std::move(rewrite));
  return true;
}

bool StagedUpdate::CommitAll() {
  for (auto& rewrite : staged_) {
    // Stops at the first failing rename; files renamed before it stay in place, and the rest are
    // discarded.
    if (!rewrite->Commit()) {
      error_ = rewrite->ErrorText();
      DiscardAll();
      return false;
    }
  }
  staged_.clear();
  // Folders are flushed once, after every rename has succeeded.
  core::FlushRewrittenFolders();
  return true;
}

void StagedUpdate::DiscardAll() {
  for (auto& rewrite : staged_) rewrite->Discard();
  staged_.clear();
}

}  // namespace ui::update
