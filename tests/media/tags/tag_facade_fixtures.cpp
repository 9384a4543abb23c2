/*
 * Makes real audio files once per run, tags them and reads the tags back through the two Python
 * scripts below, and decodes them with ffmpeg. Generated synthesizes one WAV tone in a temporary
 * folder that lasts for the whole run, encodes each other format from it on first request, and
 * reuses both afterwards. CopyFixture hands each test a private, writable copy of one of those
 * cached files. TagWith passes the path, the kind and the values as compact JSON to kTagScript,
 * and ReadWith parses the JSON that kReadScript prints. Failures of the tools show up as gtest
 * failures through MustRun or the assertions.
 */
#include "tests/media/tags/tag_facade_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "core/folders.h"
#include "tests/support/peer_tools.h"

namespace facade_tests {

namespace {

using test_support::RunPython;
using test_support::RunTool;

// Loads any tag already there and only adds the keys whose value is non-empty, so items it is not
// given stay as they were. For an ID3v2 kind, the kind's last character chooses version 3 or 4,
// and 3 is used otherwise. Track and disc go in as "n/total", so a missing total leaves "3/" in
// ID3v2 and APE and 0 in MP4. An unknown kind exits non-zero, which fails TagWith.
const char kTagScript[] = R"PY(
import sys, json
path, kind, values = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
v = lambda k: values.get(k, "")
if kind.startswith("id3v2"):
    from mutagen.id3 import ID3, ID3NoHeaderError, TIT2, TPE1, TALB, TPE2, TRCK, TPOS, TDRC, TCON, COMM, TCOM
    try:
        t = ID3(path, load_v1=False)
    except ID3NoHeaderError:
        t = ID3()
    for cls, key in ((TIT2, "title"), (TPE1, "artist"), (TALB, "album"), (TPE2, "albumartist"), (TCON, "genre"), (TCOM, "composer")):
        if v(key): t.add(cls(encoding=1, text=[v(key)]))
    if v("track"): t.add(TRCK(encoding=0, text=[v("track") + "/" + v("tracks")]))
    if v("disc"): t.add(TPOS(encoding=0, text=[v("disc") + "/" + v("discs")]))
    if v("year"): t.add(TDRC(encoding=0, text=[v("year")]))
    if v("comment"): t.add(COMM(encoding=1, lang="eng", desc="", text=[v("comment")]))
    if v("picture"):
        from mutagen.id3 import APIC
        t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=v("picture").encode()))
    t.save(path, v2_version=int(kind[-1]) if kind[-1] in "34" else 3, v1=0)
elif kind == "ape":
    from mutagen.apev2 import APEv2, APENoHeaderError
    try:
        t = APEv2(path)
    except APENoHeaderError:
        t = APEv2()
    for key, name in (("title", "Title"), ("artist", "Artist"), ("album", "Album"), ("albumartist", "Album Artist"),
                      ("genre", "Genre"), ("composer", "Composer"), ("year", "Year"), ("comment", "Comment")):
        if v(key): t[name] = v(key)
    if v("track"): t["Track"] = v("track") + "/" + v("tracks")
    if v("disc"): t["Disc"] = v("disc") + "/" + v("discs")
    for name, value in values.get("raw", {}).items(): t[name] = value
    from mutagen.apev2 import APEValue, BINARY
    for name, value in values.get("binary", {}).items(): t[name] = APEValue(bytes.fromhex(value), BINARY)
    t.save(path)
elif kind == "vorbis":
    import mutagen
    f = mutagen.File(path)
    if f.tags is None: f.add_tags()
    for key, name in (("title", "TITLE"), ("artist", "ARTIST"), ("album", "ALBUM"), ("albumartist", "ALBUMARTIST"),
                      ("genre", "GENRE"), ("composer", "COMPOSER"), ("year", "DATE"), ("comment", "COMMENT"),
                      ("track", "TRACKNUMBER"), ("tracks", "TOTALTRACKS"), ("disc", "DISCNUMBER"), ("discs", "TOTALDISCS")):
        if v(key): f[name] = [v(key)]
    for name, value in values.get("raw", {}).items(): f[name] = [value]
    f.save()
elif kind == "mp4":
    from mutagen.mp4 import MP4
    f = MP4(path)
    if f.tags is None: f.add_tags()
    for key, name in (("title", "\xa9nam"), ("artist", "\xa9ART"), ("album", "\xa9alb"), ("albumartist", "aART"),
                      ("genre", "\xa9gen"), ("composer", "\xa9wrt"), ("year", "\xa9day"), ("comment", "\xa9cmt")):
        if v(key): f[name] = [v(key)]
    if v("track"): f["trkn"] = [(int(v("track")), int(v("tracks") or 0))]
    if v("disc"): f["disk"] = [(int(v("disc")), int(v("discs") or 0))]
    f.save()
elif kind == "asf":
    from mutagen.asf import ASF
    f = ASF(path)
    for key, name in (("title", "Title"), ("artist", "Author"), ("album", "WM/AlbumTitle"), ("albumartist", "WM/AlbumArtist"),
                      ("genre", "WM/Genre"), ("composer", "WM/Composer"), ("year", "WM/Year"), ("comment", "Description")):
        if v(key): f[name] = [v(key)]
    for key, name in (("track", "WM/TrackNumber"), ("tracks", "WM/TotalTracks"), ("disc", "WM/DiscNumber"), ("discs", "WM/TotalDiscs")):
        if v(key): f[name] = [v(key)]
    for name, value in values.get("raw", {}).items(): f[name] = [value]
    f.save()
else:
    sys.exit("unknown kind " + kind)
)PY";

// "pair" splits at the first slash only: "3/12" gives track 3 and tracks 12, and "3" gives track
// alone. In ID3v2, TYER overwrites TDRC when both are present. Every kind other than id3v2, id3v1
// and ape, "info" included, takes the last branch. That branch drops a leading ID3v2 tag (its
// 10-byte header plus the syncsafe size of 7 bits per byte) and a trailing 128-byte ID3v1 record.
// Only Ogg and FLAC are parsed from those trimmed bytes, and every other file is opened by path. A
// missing tag makes mutagen raise, and the non-zero exit then reaches ReadWith.
const char kReadScript[] = R"PY(
import sys, json, io, struct
path, kind = sys.argv[1], sys.argv[2]
out = {}
def first(x):
    if x is None: return ""
    if isinstance(x, (list, tuple)): x = x[0] if x else ""
    return str(x)
def pair(text, a, b):
    text = first(text)
    if "/" in text:
        n, m = text.split("/", 1); out[a] = n; out[b] = m
    elif text: out[a] = text
if kind == "id3v2":
    from mutagen.id3 import ID3
    t = ID3(path, load_v1=False)
    out["version"] = t.version[1]
    for name, key in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album"), ("TPE2", "albumartist"), ("TCON", "genre"), ("TCOM", "composer")):
        if name in t: out[key] = first(t[name].text)
    if "TDRC" in t: out["year"] = str(t["TDRC"].text[0])
    if "TYER" in t: out["year"] = str(t["TYER"].text[0])
    pair(t["TRCK"].text if "TRCK" in t else None, "track", "tracks")
    pair(t["TPOS"].text if "TPOS" in t else None, "disc", "discs")
    comms = [c for c in t.getall("COMM") if c.desc == ""]
    if comms: out["comment"] = first(comms[0].text)
    out["pictures"] = len(t.getall("APIC"))
    out["apic"] = [{"type": int(a.type), "mime": a.mime, "desc": a.desc, "data": a.data.hex()} for a in t.getall("APIC")]
elif kind == "id3v1":
    from mutagen.id3._id3v1 import find_id3v1
    with open(path, "rb") as f:
        frames, offset = find_id3v1(f)
    for name, key in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album"), ("TCON", "genre"), ("TDRC", "year"), ("TRCK", "track")):
        if frames and name in frames: out[key] = first(frames[name].text)
    out["present"] = frames is not None
elif kind == "ape":
    from mutagen.apev2 import APEv2
    t = APEv2(path)
    for name, key in (("Title", "title"), ("Artist", "artist"), ("Album", "album"), ("Album Artist", "albumartist"),
                      ("Genre", "genre"), ("Composer", "composer"), ("Year", "year"), ("Comment", "comment")):
        if name in t: out[key] = str(t[name])
    if "Track" in t: pair(str(t["Track"]), "track", "tracks")
    if "Disc" in t: pair(str(t["Disc"]), "disc", "discs")
    out["_keys"] = sorted(t.keys())
else:
    import mutagen
    data = open(path, "rb").read()
    if data[:3] == b"ID3":
        s = data[6:10]; size = (s[0] << 21) | (s[1] << 14) | (s[2] << 7) | s[3]
        data = data[10 + size:]
    if data[-128:-125] == b"TAG": data = data[:-128]
    ext = path.rsplit(".", 1)[-1].lower()
    if ext in ("ogg", "flac"):
        f = mutagen.File(io.BytesIO(data))
    elif ext == "aac":
        from mutagen.aac import AAC
        f = AAC(path)
    else:
        f = mutagen.File(path)
    info = f.info
    out["_length"] = int(round(info.length * 1000)); out["_rate"] = info.sample_rate; out["_channels"] = info.channels
    out["_bitrate"] = int(round(getattr(info, "bitrate", 0) / 1000))
    t = f.tags
    if kind == "vorbis" and t is not None:
        for name, key in (("TITLE", "title"), ("ARTIST", "artist"), ("ALBUM", "album"), ("ALBUMARTIST", "albumartist"),
                          ("GENRE", "genre"), ("COMPOSER", "composer"), ("DATE", "year"), ("COMMENT", "comment"),
                          ("TRACKNUMBER", "track"), ("TOTALTRACKS", "tracks"), ("DISCNUMBER", "disc"), ("TOTALDISCS", "discs")):
            if name in t: out[key] = first(t[name])
        out["present"] = len(t.keys()) > 0
        out["_keys"] = sorted(k.upper() for k in t.keys())
        if "TRACKNUMBER" in t: pair(t["TRACKNUMBER"], "track", "tracks") if "/" in first(t["TRACKNUMBER"]) else None
    elif kind == "mp4" and t is not None:
        for name, key in (("\xa9nam", "title"), ("\xa9ART", "artist"), ("\xa9alb", "album"), ("aART", "albumartist"),
                          ("\xa9gen", "genre"), ("\xa9wrt", "composer"), ("\xa9day", "year"), ("\xa9cmt", "comment")):
            if name in t: out[key] = first(t[name])
        if "trkn" in t: out["track"], out["tracks"] = str(t["trkn"][0][0]), str(t["trkn"][0][1])
        if "disk" in t: out["disc"], out["discs"] = str(t["disk"][0][0]), str(t["disk"][0][1])
    elif kind == "asf" and t is not None:
        for name, key in (("Title", "title"), ("Author", "artist"), ("WM/AlbumTitle", "album"), ("WM/AlbumArtist", "albumartist"),
                          ("WM/Genre", "genre"), ("WM/Composer", "composer"), ("WM/Year", "year"), ("Description", "comment")):
            if name in t: out[key] = str(t[name][0])
        for name, key in (("WM/TrackNumber", "track"), ("WM/TotalTracks", "tracks"), ("WM/DiscNumber", "disc"), ("WM/TotalDiscs", "discs")):
            if name in t: out[key] = str(t[name][0])
print(json.dumps(out))
)PY";

// A function-local static, built on first use and kept until the process exits, so every test in
// the run shares the same generated files.
QTemporaryDir& Cache() {
  static QTemporaryDir dir;
  return dir;
}

bool MustRun(const QString& program, const QStringList& arguments) {
  const auto result = RunTool(program, arguments);
  // A non-fatal expectation: the test goes on, and the caller decides by the returned value.
  EXPECT_TRUE(result.started && result.exitCode == 0)
      << program.toStdString() << ": " << result.err.toStdString();
  return result.started && result.exitCode == 0;
}

// Every encoded format is made from the one WAV, a 2-second 440 Hz stereo 16-bit tone at 44100 Hz.
QString Generated(const QString& ext) {
  const QString wav = Cache().filePath(QStringLiteral("tone.wav"));
  if (!QFileInfo::exists(wav))
    MustRun(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2", "sine", "440"});
  const QString out = Cache().filePath(QStringLiteral("tone.") + ext);
  // A WAV request gets the source itself, and an encode that already exists is reused rather than
  // made again.
  if (ext == u"wav" || QFileInfo::exists(out)) return ext == u"wav" ? wav : out;
  // An extension with no branch here, or an encoder that failed, returns a path that does not
  // exist, and the copy in CopyFixture then fails.
  if (ext == u"mp3")
    MustRun(QStringLiteral("lame"), {"--silent", "-b", "128", wav, out});
  else if (ext == u"flac")
    MustRun(QStringLiteral("flac"), {"-s", "-f", wav, "-o", out});
  else if (ext == u"ogg")
    MustRun(QStringLiteral("oggenc"), {"-Q", wav, "-o", out});
  else if (ext == u"wv")
    MustRun(QStringLiteral("wavpack"), {"-q", "-y", wav, "-o", out});
  else if (ext == u"aac")
    MustRun(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", "-f", "adts", out});
  else if (ext == u"m4a")
    MustRun(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", out});
  else if (ext == u"wma")
    MustRun(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", out});
  return out;
}

}  // namespace

void CopyFixture(const QString& ext, const QString& path) {
  // QFile::copy will not overwrite an existing file, so a file left from an earlier step is
  // removed first.
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(Generated(ext), path)) << path.toStdString();
  // Leaves only owner read and write on the copy, so it is writable by the test whatever mode the
  // cached file had.
  QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The title mixes non-ASCII letters to exercise the text encodings. Numbers are strings because
// the scripts join them with "/".
QJsonObject SongValues() {
  return QJsonObject{{"title", QStringLiteral("Tïtle Ω")}, {"artist", "Artist"},   {"album", "Album"},
                     {"albumartist", "Band"},                {"genre", "Jazz"},      {"composer", "Comp"},
                     {"year", "2001"},                       {"comment", "Note"},    {"track", "3"},
                     {"tracks", "12"},                       {"disc", "1"},          {"discs", "2"}};
}

void TagWith(const QString& path, const QString& kind, const QJsonObject& values) {
  // All the values travel as one argument of compact JSON, which the script parses with
  // json.loads.
  const auto result = RunPython(QString::fromUtf8(kTagScript),
                                {path, kind, QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))});
  // Because this is an assertion inside a helper, a failure returns only from here and the calling
  // test keeps running.
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

void Id3v1With(const QString& path, const QString& title, const QString& artist, const QString& genre) {
  // The id3v2 tool's -1 writes an ID3v1 record, and the path must come last on its command line.
  QStringList arguments{"-1", "-t", title, "-a", artist};
  // Genre is passed only when given, so the default leaves the tool's own choice.
  if (!genre.isEmpty()) arguments << "-g" << genre;
  MustRun(QStringLiteral("id3v2"), arguments << path);
}

QJsonObject ReadWith(const QString& path, const QString& kind) {
  const auto result = RunPython(QString::fromUtf8(kReadScript), {path, kind});
  // A failing script, for example when the file holds no tag of that kind, gives an empty object
  // and no test failure, so callers see empty fields.
  if (result.exitCode != 0) return {};
  return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

QString DecodedMd5(const QString& path) {
  // -map 0:a hashes only the audio streams, so a change to tags or cover art does not alter the
  // sum.
  const auto result = RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  return result.out.trimmed();
}

void UseTestPlugins() {
  // A program-wide setting: every facade created afterwards looks for its plug-ins in the folder
  // of the built reader, and the trailing slash is kept.
  core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
}

}  // namespace facade_tests
