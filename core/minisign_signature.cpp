/*
 * Verifies minisign signatures with libsodium. ParseMinisignPublicKey extracts the key id and
 * Ed25519 key, and MinisignHash accumulates BLAKE2b-512 over data fed in blocks.
 * VerifyMinisignHash checks a signature file against that hash in a fixed order: format, algorithm
 * tag, key id, data signature, then the global signature over signature plus trusted comment. It
 * returns at the first failure with the verdict reached so far, which is Malformed by default.
 */
#include "core/minisign_signature.h"

#include <sodium.h>

#include <QList>
#include <cstring>

namespace core {

namespace {

constexpr int kKeyIdBytes = 8;
// A 2-byte algorithm tag, an 8-byte key id and the 32-byte key make 42 bytes; the signature blob
// is likewise 2 + 8 + 64 = 74.
constexpr qsizetype kKeyBytes = 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype kSignatureBytes = 2 + kKeyIdBytes + crypto_sign_BYTES;
constexpr qsizetype kHashBytes = crypto_generichash_BYTES_MAX;  // 64: BLAKE2b-512

// The header reserves 384 aligned bytes for the libsodium state, so the build fails if the real
// state would not fit.
static_assert(sizeof(crypto_generichash_state) <= 384, "MinisignHash keeps the state inline");

bool SodiumReady() {
  // Function-local static: sodium_init runs once and its result is reused; if it fails, every
  // VerifyMinisignHash call returns Malformed.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<QByteArray> StrictBase64(const QByteArray& text) {
  // Surrounding whitespace is trimmed, but any other invalid base64 character rejects the whole
  // line instead of being skipped.
  const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded;
}

// The file's lines without their line ends (a "\r" before "\n" too).
QList<QByteArray> Lines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

}  // namespace

std::optional<MinisignPublicKey> ParseMinisignPublicKey(const QByteArray& text) {
  const QList<QByteArray> lines = Lines(text.trimmed());
  QByteArray line = lines.value(0);
  // A .pub file's comment line is skipped and the key is read from the second line; otherwise the
  // first line is the key.
  if (line.startsWith("untrusted comment:")) line = lines.value(1);
  const auto bytes = StrictBase64(line);
  if (!bytes || bytes->size() != kKeyBytes || !bytes->startsWith("Ed")) return std::nullopt;
  return MinisignPublicKey{bytes->mid(2, kKeyIdBytes), bytes->mid(2 + kKeyIdBytes)};
}

MinisignHash::MinisignHash() {
  SodiumReady();
  // No key, so this is plain unkeyed BLAKE2b with a 64-byte output.
  crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_), nullptr, 0, kHashBytes);
}

// Wipes the hash state when the object goes, whether or not Final ran.
MinisignHash::~MinisignHash() { sodium_memzero(state_, sizeof state_); }

void MinisignHash::Add(const char* data, qint64 count) {
  crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_),
                            reinterpret_cast<const unsigned char*>(data), static_cast<unsigned long long>(count));
}

QByteArray MinisignHash::Final() {
  QByteArray hash(kHashBytes, '\0');
  crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_),
                           reinterpret_cast<unsigned char*>(hash.data()), kHashBytes);
  return hash;
}

SignatureCheck VerifyMinisignHash(const MinisignPublicKey& key, const QByteArray& signature, const QByteArray& hash) {
  SignatureCheck check;
  if (!SodiumReady() || key.keyId.size() != kKeyIdBytes || key.publicKey.size() != crypto_sign_PUBLICKEYBYTES ||
      hash.size() != kHashBytes)
    return check;
  const QList<QByteArray> lines = Lines(signature);
  static const QByteArray kTrusted = "trusted comment: ";
  // The first line must be the untrusted comment and the third the trusted one, with the base64
  // signature and global signature between and after them.
  if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith(kTrusted)) return check;
  const auto signatureBytes = StrictBase64(lines[1]);
  const auto globalBytes = StrictBase64(lines[3]);
  if (!signatureBytes || signatureBytes->size() != kSignatureBytes || !globalBytes ||
      globalBytes->size() != crypto_sign_BYTES)
    return check;
  // Anything after the four lines must be blank.
  for (qsizetype i = 4; i < lines.size(); ++i) {
    if (!lines[i].trimmed().isEmpty()) return check;
  }
  const QByteArray algorithm = signatureBytes->left(2);
  // The "Ed" tag marks a signature over the raw data; it is reported as Legacy before any key or
  // signature check.
  if (algorithm == "Ed") {
    check.verdict = SignatureVerdict::Legacy;
    return check;
  }
  if (algorithm != "ED") return check;
  if (signatureBytes->mid(2, kKeyIdBytes) != key.keyId) {
    check.verdict = SignatureVerdict::OtherKey;
    return check;
  }
  const QByteArray edSignature = signatureBytes->mid(2 + kKeyIdBytes);
  const auto* publicKey = reinterpret_cast<const unsigned char*>(key.publicKey.constData());
  // The Ed25519 signature is checked over the 64-byte hash, not the data.
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(edSignature.constData()),
                                  reinterpret_cast<const unsigned char*>(hash.constData()),
                                  static_cast<unsigned long long>(hash.size()), publicKey) != 0) {
    check.verdict = SignatureVerdict::BadSignature;
    return check;
  }
  const QByteArray comment = lines[2].mid(kTrusted.size());
  // The global signature covers the 64 raw signature bytes followed by the comment exactly as
  // written after the "trusted comment: " prefix.
  const QByteArray signedComment = edSignature + comment;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalBytes->constData()),
                                  reinterpret_cast<const unsigned char*>(signedComment.constData()),
                                  static_cast<unsigned long long>(signedComment.size()), publicKey) != 0) {
    check.verdict = SignatureVerdict::BadComment;
    return check;
  }
  check.verdict = SignatureVerdict::Good;
  // The comment is returned only when both signatures hold.
  check.trustedComment = comment;
  return check;
}

SignatureCheck VerifyMinisign(const MinisignPublicKey& key, const QByteArray& signature, const QByteArray& data) {
  MinisignHash hash;
  // Hashes the whole buffer in one call; streamed data goes through MinisignHash and
  // VerifyMinisignHash instead.
  hash.Add(data.constData(), data.size());
  return VerifyMinisignHash(key, signature, hash.Final());
}

QString SignatureVerdictText(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::Good:
      return QStringLiteral("good signature");
    case SignatureVerdict::Malformed:
      return QStringLiteral("no valid signature file");
    case SignatureVerdict::Legacy:
      return QStringLiteral("signed in the legacy form, which is not accepted");
    case SignatureVerdict::OtherKey:
      return QStringLiteral("signed by another key");
    case SignatureVerdict::BadSignature:
      return QStringLiteral("the file does not match its signature");
    case SignatureVerdict::BadComment:
      return QStringLiteral("the signature's trusted comment was changed");
  }
  // Reached only for a value outside the enum; gives an empty text.
  return {};
}

}  // namespace core
