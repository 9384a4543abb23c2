#pragma once
// Checks minisign signatures over libsodium: the signature file's Ed25519
// signature over the BLAKE2b-512 hash of the data (the prehashed form; the
// legacy form over the data itself is refused, as `minisign -V -H` refuses
// it), and the global signature over that signature and its trusted comment,
// so the comment cannot be changed either.
//
// A signature file is four lines: "untrusted comment: ...", the base64 of
// "ED" + key id (8 bytes) + signature (64), "trusted comment: <comment>",
// the base64 of the global signature (64). A public key is the base64 of
// "Ed" + key id + the Ed25519 public key (32), alone or as the second line
// of a ".pub" file.

#include <QByteArray>
#include <QString>
#include <optional>

namespace core {

struct MinisignPublicKey {
  QByteArray keyId;      // 8 bytes
  QByteArray publicKey;  // 32 bytes
};

// The key of a public key file's text or of its base64 line; nothing for any
// other text.
std::optional<MinisignPublicKey> ParseMinisignPublicKey(const QByteArray& text);

enum class SignatureVerdict {
  Good,
  Malformed,      // not a signature file
  Legacy,         // signed over the data itself, not its hash
  OtherKey,       // made by another key than the one we trust
  BadSignature,   // the data (or the signature) was changed
  BadComment,     // the trusted comment (or the global signature) was changed
};

struct SignatureCheck {
  SignatureVerdict verdict = SignatureVerdict::Malformed;
  QByteArray trustedComment;  // only when Good
  bool ok() const { return verdict == SignatureVerdict::Good; }
};

// BLAKE2b-512, fed in blocks as a download arrives.
class MinisignHash {
 public:
  MinisignHash();
  ~MinisignHash();
  MinisignHash(const MinisignHash&) = delete;
  MinisignHash& operator=(const MinisignHash&) = delete;
  void Add(const char* data, qint64 count);
  // The 64-byte hash; the state is spent afterwards.
  QByteArray Final();

 private:
  alignas(64) unsigned char state_[384];
};

// Signature (a ".minisig" file's text) over the data whose BLAKE2b-512 hash is Hash.
SignatureCheck VerifyMinisignHash(const MinisignPublicKey& key, const QByteArray& signature, const QByteArray& hash);
// The same over Data.
SignatureCheck VerifyMinisign(const MinisignPublicKey& key, const QByteArray& signature, const QByteArray& data);

// A short English reason for a verdict ("signed by another key").
QString SignatureVerdictText(SignatureVerdict verdict);

}  // namespace core
