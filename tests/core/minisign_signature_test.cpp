/*
 * Checks the verification of minisign signatures against the minisign command-line tool. Each test
 * signs data with a fixture key, and where needed with a key pair made on the spot, then changes
 * the signature text line by line or byte by byte. For every case the verdict of VerifyMinisign
 * must match the expected category, and its ok() must agree with `minisign -V -H` on the same
 * files. Further tests compare a digest fed in blocks through MinisignHash with a whole-file
 * signature, and parse public keys from a full key file or from its key line alone. The fixture
 * parses the test key once per test and keeps every file in a temporary directory.
 */
#include "core/minisign_signature.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/update_public_key.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using core::SignatureVerdict;
using test_support::ReadFileBytes;
using test_support::RunTool;
using test_support::WriteFileBytes;

// The source directory comes from a compile-time macro pasted in front of the literal. These two
// files are the test key pair.
const QString kTestPublicKey = QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/updater/test_update.pub");
const QString kTestSecretKey = QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/updater/test_update.key");

// Line Index of Text replaced by Line.
QByteArray WithLine(const QByteArray& text, int index, const QByteArray& line) {
  // Splitting on '\n' keeps a trailing empty element, so join restores a final newline: "a\nb\n"
  // becomes {"a","b",""}. Index must name an existing line.
  QList<QByteArray> lines = text.split('\n');
  lines[index] = line;
  return lines.join('\n');
}

// One byte at Offset of the base64 line Index flipped.
QByteArray WithFlippedByte(const QByteArray& text, int index, int offset) {
  // The line is decoded from base64, the lowest bit of one byte is flipped, and the bytes are
  // encoded again, so the line stays valid base64 but differs in exactly one bit.
  QByteArray bytes = QByteArray::fromBase64(text.split('\n').value(index));
  bytes[offset] = char(bytes[offset] ^ 0x01);
  return WithLine(text, index, bytes.toBase64());
}

class MinisignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // A key that does not parse ends the test here, because every case needs testKey.
    const auto key = core::ParseMinisignPublicKey(ReadFileBytes(kTestPublicKey));
    ASSERT_TRUE(key) << "the test key does not parse";
    testKey = *key;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Signs File with Key (prehashed unless Legacy); the signature file's text.
  QByteArray Sign(const QString& file, const QString& key, const QString& comment, bool legacy = false) {
    // Sign with the secret key, write the signature next to the file, and set the trusted comment;
    // -l asks for the legacy, non-prehashed form.
    QStringList arguments{"-S", "-s", key, "-m", file, "-x", file + ".minisig", "-t", comment};
    if (legacy) arguments << "-l";
    const auto r = RunTool(QStringLiteral("minisign"), arguments);
    // EXPECT rather than ASSERT, because this helper returns a value; on failure the test goes on
    // and reads whatever signature file is there.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return ReadFileBytes(file + ".minisig");
  }
  // What `minisign -V -H` says of Data under Signature with the test key.
  bool PeerAccepts(const QByteArray& data, const QByteArray& signature, const QString& name) {
    // Each case writes its own data and signature files, so one check cannot see another's. -H
    // makes minisign accept prehashed signatures only.
    WriteFileBytes(Path(name), data);
    WriteFileBytes(Path(name + ".sig"), signature);
    const auto r = RunTool(QStringLiteral("minisign"),
                           {"-V", "-H", "-q", "-p", kTestPublicKey, "-m", Path(name), "-x", Path(name + ".sig")});
    return r.exitCode == 0;
  }
  QTemporaryDir dir;
  core::MinisignPublicKey testKey;
};

TEST_F(MinisignTest, JudgesEverySignatureAsMinisignDoes) {
  // Another key pair, made here.
  const auto made = RunTool(QStringLiteral("minisign"),
                            {"-G", "-W", "-p", Path("other.pub"), "-s", Path("other.key")});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

  QByteArray data("an update's bytes\n");
  // The data is longer than 65536 bytes, so any reader that works in blocks has to loop.
  data += QByteArray(70000, 'x');  // more than one block of any reader
  WriteFileBytes(Path("file"), data);
  const QString comment = QStringLiteral("orbelanto-update 1.00.01.0 update.upd");
  const QByteArray good = Sign(Path("file"), kTestSecretKey, comment);
  const QByteArray otherKey = Sign(Path("file"), Path("other.key"), comment);
  const QByteArray legacy = Sign(Path("file"), kTestSecretKey, comment, true);
  QByteArray changedData = data;
  // Flipping bit 0x20 of byte 5 changes exactly one byte of the data.
  changedData[5] = char(changedData[5] ^ 0x20);

  struct Case {
    const char* name;
    QByteArray data;
    QByteArray signature;
    SignatureVerdict verdict;
  };
  const Case cases[] = {
      {"good", data, good, SignatureVerdict::Good},
      {"good with CR LF lines", data, QByteArray(good).replace("\n", "\r\n"), SignatureVerdict::Good},
      {"one byte of the file changed", changedData, good, SignatureVerdict::BadSignature},
      {"the file cut short", data.left(data.size() - 1), good, SignatureVerdict::BadSignature},
      {"one byte of the signature changed", data, WithFlippedByte(good, 1, 20), SignatureVerdict::BadSignature},
      {"one byte of the key id changed", data, WithFlippedByte(good, 1, 3), SignatureVerdict::OtherKey},
      {"the trusted comment changed", data,
       WithLine(good, 2, "trusted comment: orbelanto-update 9.00.00.0 update.upd"), SignatureVerdict::BadComment},
      {"one byte of the global signature changed", data, WithFlippedByte(good, 3, 7), SignatureVerdict::BadComment},
      {"another key", data, otherKey, SignatureVerdict::OtherKey},
      {"legacy, not prehashed", data, legacy, SignatureVerdict::Legacy},
      {"no global signature", data, good.split('\n').mid(0, 3).join('\n'), SignatureVerdict::Malformed},
      {"an HTML page", data, "<html><body>Not found</body></html>\n", SignatureVerdict::Malformed},
      {"empty", data, QByteArray(), SignatureVerdict::Malformed},
  };
  // The counter gives each case distinct peer file names.
  int index = 0;
  for (const Case& c : cases) {
    const core::SignatureCheck ours = core::VerifyMinisign(testKey, c.signature, c.data);
    EXPECT_EQ(ours.verdict, c.verdict) << c.name;
    EXPECT_EQ(ours.ok(), PeerAccepts(c.data, c.signature, QStringLiteral("case%1").arg(index++))) << c.name;
    if (ours.ok()) {
      // The trusted comment comes back without its "trusted comment: " label, exactly as Sign
      // passed it.
      EXPECT_EQ(ours.trustedComment, comment.toUtf8()) << c.name;
    }
  }
}

TEST_F(MinisignTest, HashFedInBlocksEqualsTheWholeHash) {
  WriteFileBytes(Path("file"), QByteArray(100000, 'a') + "end");
  const QByteArray signature = Sign(Path("file"), kTestSecretKey, QStringLiteral("blocks"));
  const QByteArray data = ReadFileBytes(Path("file"));
  core::MinisignHash hash;
  // 100003 bytes in 4093-byte pieces make 24 full pieces and a last one of 1771, so the digest
  // must not depend on how the input is split.
  for (qsizetype at = 0; at < data.size(); at += 4093) hash.Add(data.constData() + at, qMin<qsizetype>(4093, data.size() - at));
  EXPECT_TRUE(core::VerifyMinisignHash(testKey, signature, hash.Final()).ok());
  // A 10-byte value is not a digest of the prehash length, so the signature is judged malformed
  // rather than bad.
  EXPECT_EQ(core::VerifyMinisignHash(testKey, signature, QByteArray(10, 'x')).verdict, SignatureVerdict::Malformed);
}

TEST_F(MinisignTest, PublicKeysParseFromTheFileOrItsLineOnly) {
  const QByteArray file = ReadFileBytes(kTestPublicKey);
  const QByteArray line = file.split('\n').value(1);
  const auto fromLine = core::ParseMinisignPublicKey(line);
  ASSERT_TRUE(fromLine);
  EXPECT_EQ(fromLine->keyId, testKey.keyId);
  EXPECT_EQ(fromLine->publicKey, testKey.publicKey);
  // The key id is 8 bytes and the Ed25519 public key is 32.
  EXPECT_EQ(testKey.keyId.size(), 8);
  EXPECT_EQ(testKey.publicKey.size(), 32);
  // These are rejected: empty text, the algorithm tag alone, the key line with its last four
  // base64 characters cut off, text that is not base64, and 42 bytes that have the right length
  // but do not start with the Ed algorithm tag.
  for (const QByteArray& bad : {QByteArray(), QByteArray("RW"), line.left(line.size() - 4), QByteArray("not base64 !!"),
                                QByteArray("untrusted comment: x\n") + QByteArray(42, 'A').toBase64()}) {
    EXPECT_FALSE(core::ParseMinisignPublicKey(bad)) << bad.constData();
  }
  // A build with tests trusts the test key.
  EXPECT_EQ(QByteArray(core::kUpdatePublicKey), line);
}

}  // namespace
