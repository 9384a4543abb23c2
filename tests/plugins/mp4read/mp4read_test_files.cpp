/*
 * Makes real m4a files for the reader tests. ffmpeg encodes a 2-second 440 Hz sine at 44100 Hz
 * with each kind's codec arguments, and puts the movie box first when asked. The file is then
 * tagged either through ffmpeg's -metadata or by mutagen with kTagEverything. Each kind is built
 * once per process into a shared temporary directory, keyed by its label, and every call copies
 * that cached file to the caller's path.
 */
#include "tests/plugins/mp4read/mp4read_test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/media/tags/mp4_wma_fixtures.h"
#include "tests/support/peer_tools.h"

namespace mp4read_tests {

namespace {

// Tags chosen to probe corners: two title values, an accented artist, a two-line comment, two MOOD
// values under one owner, a binary free-form, and a UTF-8 lyric.
const char kTagEverything[] = R"(
import sys
from mutagen.mp4 import MP4, MP4FreeForm, MP4Cover, AtomDataType
f = MP4(sys.argv[1])
f['\xa9nam'] = ['First title', 'Second title']
f['\xa9ART'] = ['Artist \u00e9\u00e8']
f['\xa9alb'] = ['Album']
f['aART'] = ['Album Artist']
f['\xa9grp'] = ['Group']
f['\xa9cmt'] = ['Comment\non two lines']
f['\xa9wrt'] = ['Writer']
f['\xa9gen'] = ['Jazz']
f['\xa9day'] = ['1999-05-01']
f['trkn'] = [(5, 12)]
f['disk'] = [(1, 2)]
f['cpil'] = True
f['tmpo'] = [120]
f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), MP4Cover.FORMAT_JPEG),
             MP4Cover(open(sys.argv[3], 'rb').read(), MP4Cover.FORMAT_PNG)]
f['----:com.apple.iTunes:iTunNORM'] = [MP4FreeForm(b' 00000318 00000318 000009B4 000009B4 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8')]
f['----:com.apple.iTunes:replaygain_track_gain'] = [MP4FreeForm(b'-6.50 dB')]
f['----:org.example:MOOD'] = [MP4FreeForm(b'calm')]
f['----:com.apple.iTunes:MOOD'] = [MP4FreeForm(b'happy'), MP4FreeForm(b'sad')]
f['----:com.apple.iTunes:BINARY'] = [MP4FreeForm(b'\x00\x01\x02', dataformat=AtomDataType.IMPLICIT)]
f['----:com.apple.iTunes:LYRICS'] = [MP4FreeForm('line one\nline two \u266a'.encode())]
f.save()
)";

}  // namespace

// Label, ffmpeg codec arguments, faststart, and whether mutagen tags the file; the two AAC kinds
// also differ in channels and bit rate.
const RealFile kAacMutagen = {"aac_mutagen", {"-ac", "2", "-c:a", "aac", "-b:a", "96k"}, false, true};
const RealFile kAacMutagenFaststart = {"aac_mutagen_faststart", {"-ac", "1", "-c:a", "aac", "-b:a", "64k"}, true, true};

// The cache is keyed by label alone, so a label that was built earlier is reused even if its
// arguments differ.
QString Generated(const RealFile& kind, const QString& path) {
  static QTemporaryDir cache;
  const QString source = cache.filePath(QString::fromLatin1(kind.label) + QStringLiteral(".m4a"));
  if (!QFile::exists(source)) {
    QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2"};
    arguments += kind.codec;
    if (kind.faststart) arguments += {"-movflags", "+faststart"};
    if (!kind.taggedByMutagen) {
      arguments += {"-metadata", "title=Ffmpeg title", "-metadata", "artist=Ffmpeg artist", "-metadata",
                    "album=Ffmpeg album", "-metadata", "genre=Rock", "-metadata", "date=2004", "-metadata",
                    "track=3/9", "-metadata", "disc=2/3", "-metadata", "comment=Said by ffmpeg", "-metadata",
                    "composer=Ffmpeg composer", "-metadata", "album_artist=Ffmpeg album artist"};
    }
    const test_support::ToolResult r = test_support::RunTool("ffmpeg", arguments + QStringList{source});
    EXPECT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
    if (kind.taggedByMutagen)
      mp4wma_tests::RunMutagen(kTagEverything, source,
                               {mp4wma_tests::PicturePath("jpg"), mp4wma_tests::PicturePath("png")});
  }
  // QFile::copy does not overwrite an existing file, so the previous copy is removed first. The
  // copy is then made owner-writable so tests can open it for change.
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(source, path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

}  // namespace mp4read_tests
