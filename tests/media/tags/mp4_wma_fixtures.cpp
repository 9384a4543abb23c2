/*
 * Generates test media with ffmpeg once per run into a shared temporary cache, hands each test a
 * fresh writable copy, and reads tags back by running mutagen scripts whose printed JSON is parsed
 * into objects. CopyM4a, CopyWma and PicturePath all go through Generate, which returns the cached
 * file when its name already exists; the copy helpers then pass that cached path to CopyTo.
 * MutagenMp4 and MutagenAsf run their dump script through RunMutagen and parse the output with
 * ParseJson. DecodesCleanly decodes a file with ffmpeg to a null output and counts any error text
 * as a failure.
 */
#include "tests/media/tags/mp4_wma_fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/peer_tools.h"

namespace mp4wma_tests {

namespace {

// A function-local static, created on first use and shared by every test in the process, so
// generated files are reused; the directory and its files are deleted at program exit.
QTemporaryDir& CacheDir() {
  static QTemporaryDir dir;
  return dir;
}

// The cache is keyed only by file name, so the name must capture every argument that changes the
// output. The first codec argument is the lavfi source after -i, and the output path comes last. A
// missing output after a zero exit also counts as failure; on failure the error text is filled in
// and an empty path is returned.
QString Generate(const QString& name, const QStringList& codecArguments, QString& error) {
  const QString path = CacheDir().filePath(name);
  if (QFile::exists(path)) return path;
  QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i"};
  arguments += codecArguments;
  arguments += path;
  const test_support::ToolResult r = test_support::RunTool("ffmpeg", arguments);
  if (!r.started || r.exitCode != 0 || !QFile::exists(path)) {
    error = QStringLiteral("ffmpeg failed: %1 %2").arg(r.err, r.out);
    return {};
  }
  return path;
}

QString CopyTo(const QString& source, const QString& path) {
  // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
  QFile::remove(path);
  if (!QFile::copy(source, path)) return QStringLiteral("cannot copy to %1").arg(path);
  // Gives the copy owner read-write permission explicitly, so tests can save into it whatever
  // permissions the cached source carries.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return {};
}

// Flattens mutagen's MP4 items into JSON: free-forms as text and data format, covers as hex and
// image format, and number pairs as lists. Invalid UTF-8 is replaced instead of raising an error.
// The _info stream block is always added, even for an untagged file.
const char kMp4Dump[] = R"(
import sys, json
from mutagen.mp4 import MP4, MP4FreeForm, MP4Cover
f = MP4(sys.argv[1])
out = {}
for k, v in (f.tags or {}).items():
    if not isinstance(v, list):
        out[k] = v
        continue
    vals = []
    for x in v:
        if isinstance(x, MP4FreeForm):
            vals.append({'ff': bytes(x).decode('utf-8', 'replace'), 'fmt': int(x.dataformat)})
        elif isinstance(x, MP4Cover):
            vals.append({'cover': bytes(x).hex(), 'fmt': int(x.imageformat)})
        elif isinstance(x, tuple):
            vals.append(list(x))
        else:
            vals.append(x)
    out[k] = vals
out['_info'] = {'sample_rate': f.info.sample_rate, 'channels': f.info.channels,
                'length': f.info.length, 'bitrate': f.info.bitrate}
print(json.dumps(out))
)";

// Each ASF attribute value becomes [type name, text], with byte values written as hex.
const char kAsfDump[] = R"(
import sys, json
from mutagen.asf import ASF
f = ASF(sys.argv[1])
out = {}
for k, v in f.tags.as_dict().items():
    vals = []
    for x in v:
        t = type(x).__name__
        val = x.value
        if isinstance(val, bytes):
            val = val.hex()
        vals.append([t, str(val)])
    out[k] = vals
print(json.dumps(out))
)";

// Output that is not a JSON object fails the test but still returns, giving an empty object, so
// later lookups find no keys.
QJsonObject ParseJson(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  EXPECT_TRUE(doc.isObject()) << text.toStdString();
  return doc.object();
}

}  // namespace

QString CopyM4a(const M4aKind& kind, const QString& path) {
  QString error;
  // The cache name carries the sample rate, the channel count and the faststart flag, so each kind
  // gets its own generated file.
  const QString name = QStringLiteral("%1_%2_%3.m4a").arg(kind.sampleRate).arg(kind.channels).arg(kind.faststart);
  // A 2-second 440 Hz sine, encoded as AAC at 96 kbit/s with the requested channel count.
  QStringList arguments = {QStringLiteral("sine=frequency=440:sample_rate=%1:duration=2").arg(kind.sampleRate),
                           "-ac", QString::number(kind.channels), "-c:a", "aac", "-b:a", "96k"};
  if (kind.faststart) arguments += {"-movflags", "+faststart"};
  const QString source = Generate(name, arguments, error);
  return source.isEmpty() ? error : CopyTo(source, path);
}

// Only one WMA kind exists, cached as base.wma.
QString CopyWma(const QString& path) {
  QString error;
  const QString source = Generate(QStringLiteral("base.wma"),
                                  {"sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:a", "wmav2",
                                   "-b:a", "128k"},
                                  error);
  return source.isEmpty() ? error : CopyTo(source, path);
}

QString PicturePath(const QString& format) {
  QString error;
  // A single 16×16 frame of solid color; the extension in the name chooses the image format ffmpeg
  // writes.
  const QString path = Generate(QStringLiteral("cover.") + format,
                                {QStringLiteral("color=c=red:s=16x16"), "-frames:v", "1"}, error);
  // A failure is reported through EXPECT, and an empty path is returned.
  EXPECT_FALSE(path.isEmpty()) << error.toStdString();
  return path;
}

QString RunMutagen(const QString& script, const QString& path, const QStringList& more) {
  // The script sees the file as sys.argv[1] and More as the following arguments; standard output
  // is returned even when the run failed.
  const test_support::ToolResult r = test_support::RunPython(script, QStringList{path} + more);
  EXPECT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
  return r.out;
}

QJsonObject MutagenMp4(const QString& path) { return ParseJson(RunMutagen(kMp4Dump, path)); }

QJsonObject MutagenAsf(const QString& path) { return ParseJson(RunMutagen(kAsfDump, path)); }

bool DecodesCleanly(const QString& path, QString* errors) {
  const test_support::ToolResult r =
      test_support::RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
  // Errors receives ffmpeg's error output whatever the result.
  if (errors != nullptr) *errors = r.err;
  // With -v error, any text on standard error counts as a failure, even when the exit code is
  // zero.
  return r.started && r.exitCode == 0 && r.err.trimmed().isEmpty();
}

}  // namespace mp4wma_tests
