# Tags a corpus shaped like a real collection for the tag facade benchmark.
#
#   tag_corpus.py [--collection] OUT_DIR SAMPLE...
#
# Each SAMPLE is an untagged audio file (its extension names the format). The
# files are copied into "Artist/Album" folders under OUT_DIR and tagged the way
# other programs tag them: ID3v2.3 and 2.4 with many frames, APEv2 beside
# ID3v2, ID3v1, replay gain, lyrics, padding, and cover art of 2 to 120 KB in
# about a quarter of the files. Prints one written path per line. The seed is
# fixed, so every run makes the same corpus.
#
# With --collection the files are shaped like an everyday collection instead:
# the samples are short songs of one to four seconds, the tags lean (FLAC with
# 10 to 30 comments, its encoder's seek table and 0 to 8 KB of padding), a
# picture in one file of eight, and a quarter of the MP3s carry only an ID3v1
# tag. Those MP3 files end in " v1.mp3".

import base64
import os
import random
import shutil
import struct
import sys

import mutagen
from mutagen import id3
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.asf import ASFByteArrayAttribute
from mutagen.flac import Picture
from mutagen.mp4 import MP4Cover, MP4FreeForm

# Files per format: MP3 is most of a real library.
COUNTS = {".mp3": 1500, ".flac": 400, ".ogg": 250, ".m4a": 250, ".wma": 200, ".wv": 200, ".wav": 60}

COLLECTION = len(sys.argv) > 1 and sys.argv[1] == "--collection"
if COLLECTION:
    del sys.argv[1]

rng = random.Random(14)
WORDS = ("love night blue river stone fire heart dream road light city rain gold shadow song time "
         "morning summer winter echo wild sweet dark home ocean glass silver electric").split()
GENRES = ["Rock", "Jazz", "Pop", "Blues", "Classical", "Electronic", "Hip-Hop", "Folk", "Metal", "Soundtrack"]
ID3_GENRES = ["(17)", "(8)Jazz", "Rock", "(13)", "17", "Electronic", "(52)", "Folk"]


def words(low, high):
    return " ".join(rng.choice(WORDS).capitalize() for _ in range(rng.randint(low, high)))


def accented(text):
    return text.replace("e", "\u00e9", 1) if rng.random() < 0.2 else text


def lyrics():
    return "\n".join(words(4, 9) for _ in range(rng.randint(10, 60)))


def picture_bytes():
    # A JPEG-looking picture: the marker, then bytes that do not compress.
    size = rng.randint(2 * 1024, 120 * 1024)
    return b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + rng.randbytes(size - 13) + b"\xff\xd9"


def gains():
    return {
        "REPLAYGAIN_TRACK_GAIN": "%+.2f dB" % rng.uniform(-12, 3),
        "REPLAYGAIN_TRACK_PEAK": "%.6f" % rng.uniform(0.5, 1.0),
        "REPLAYGAIN_ALBUM_GAIN": "%+.2f dB" % rng.uniform(-12, 3),
        "REPLAYGAIN_ALBUM_PEAK": "%.6f" % rng.uniform(0.5, 1.0),
    }


class Song:
    def __init__(self, number):
        self.artist = accented(words(1, 3))
        self.album_artist = self.artist if rng.random() < 0.7 else "Various Artists"
        self.album = accented(words(1, 4))
        self.title = accented(words(1, 6))
        self.track, self.tracks = rng.randint(1, 14), 14
        self.disc, self.discs = rng.randint(1, 2), 2
        self.year = str(rng.randint(1960, 2023))
        self.genre = rng.choice(GENRES)
        self.comment = words(3, 12) if rng.random() < 0.5 else ""
        self.composer = words(2, 3) if rng.random() < 0.4 else ""
        self.lyrics = lyrics() if rng.random() < (0.05 if COLLECTION else 0.3) else ""
        self.picture = picture_bytes() if rng.random() < (0.125 if COLLECTION else 0.25) else b""
        self.gains = gains() if rng.random() < 0.6 else {}
        self.extras = {"ENCODER": "encoder %d.%d" % (rng.randint(1, 9), rng.randint(0, 9))} if rng.random() < 0.5 else {}
        self.number = number


def padding():
    if COLLECTION:
        return rng.choice([0, 0, 1024, 4096, 8192])
    return rng.choice([0, 256, 1024, 2048, 4096, 8192, 16384])


def tag_id3v1(path, s):
    # Title, artist, album (30 bytes each), year, comment with the track byte, genre.
    def field(text, size):
        return text.encode("latin-1", "replace")[:size].ljust(size, b"\0")
    genre = 255 if s.genre not in GENRES else [17, 8, 13, 0, 32, 52, 7, 80, 9, 24][GENRES.index(s.genre)]
    tag = (b"TAG" + field(s.title, 30) + field(s.artist, 30) + field(s.album, 30) + field(s.year, 4)
           + field(s.comment, 28) + b"\0" + bytes([s.track, genre]))
    with open(path, "ab") as f:
        f.write(tag)


def tag_mp3(path, s):
    if COLLECTION and path.endswith(" v1.mp3"):
        return tag_id3v1(path, s)
    t = id3.ID3()
    version = rng.choice([3, 3, 4])
    enc = rng.choice([0, 1, 3]) if version == 4 else rng.choice([0, 1])
    t.add(id3.TIT2(encoding=enc, text=[s.title]))
    t.add(id3.TPE1(encoding=enc, text=[s.artist]))
    t.add(id3.TALB(encoding=enc, text=[s.album]))
    t.add(id3.TPE2(encoding=enc, text=[s.album_artist]))
    t.add(id3.TRCK(encoding=0, text=["%d/%d" % (s.track, s.tracks)]))
    t.add(id3.TPOS(encoding=0, text=["%d/%d" % (s.disc, s.discs)]))
    t.add(id3.TCON(encoding=0, text=[rng.choice(ID3_GENRES)]))
    t.add(id3.TDRC(encoding=0, text=[s.year]))
    if s.composer:
        t.add(id3.TCOM(encoding=enc, text=[s.composer]))
    if s.comment:
        t.add(id3.COMM(encoding=enc, lang="eng", desc="", text=[s.comment]))
    if rng.random() < 0.5:
        t.add(id3.COMM(encoding=0, lang="eng", desc="iTunNORM",
                       text=[" ".join("%08X" % rng.getrandbits(32) for _ in range(10))]))
    if s.lyrics:
        t.add(id3.USLT(encoding=enc, lang="eng", desc="", text=s.lyrics))
    for key, value in s.gains.items():
        t.add(id3.TXXX(encoding=0, desc=key.lower() if rng.random() < 0.5 else key, text=[value]))
    if rng.random() < 0.5:
        t.add(id3.TENC(encoding=0, text=["iTunes 12.%d" % rng.randint(0, 9)]))
        t.add(id3.TSSE(encoding=0, text=["LAME 3.100"]))
    if rng.random() < 0.4:
        t.add(id3.PRIV(owner="WM/MediaClassPrimaryID", data=rng.randbytes(16)))
        t.add(id3.PRIV(owner="WM/Provider", data="Label".encode("utf-16-le") + b"\0\0"))
    if rng.random() < 0.3:
        t.add(id3.UFID(owner="http://musicbrainz.org", data=str(rng.getrandbits(64)).encode()))
        t.add(id3.TXXX(encoding=enc, desc="MusicBrainz Album Id", text=["%032x" % rng.getrandbits(128)]))
    if rng.random() < 0.3:
        t.add(id3.POPM(email="user@example.org", rating=rng.choice([1, 64, 128, 196, 255]), count=rng.randint(0, 50)))
    if rng.random() < 0.2:
        t.add(id3.PCNT(count=rng.randint(1, 300)))
    if rng.random() < 0.2:
        t.add(id3.WXXX(encoding=0, desc="", url="http://example.org/%d" % s.number))
    if s.picture:
        t.add(id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=s.picture))
    t.save(path, v2_version=version, v1=rng.choice([0, 0, 2]), padding=lambda info: padding())
    if rng.random() < 0.15:
        ape = APEv2()
        ape.update({"Title": s.title, "Artist": s.artist, "Album": s.album, "Track": str(s.track), "Year": s.year})
        ape.save(path)


def vorbis_fields(s):
    fields = {"TITLE": [s.title], "ARTIST": [s.artist], "ALBUM": [s.album], "ALBUMARTIST": [s.album_artist],
              "TRACKNUMBER": [str(s.track)], "TRACKTOTAL": [str(s.tracks)], "DISCNUMBER": [str(s.disc)],
              "DATE": [s.year], "GENRE": [s.genre]}
    if s.comment:
        fields["COMMENT"] = [s.comment]
    if s.composer:
        fields["COMPOSER"] = [s.composer]
    if s.lyrics:
        fields["LYRICS"] = [s.lyrics]
    for key, value in list(s.gains.items()) + list(s.extras.items()):
        fields[key] = [value]
    if COLLECTION:
        # Taggers and rippers add their own: ids, totals, sort names, a source.
        extra = ["ISRC", "LABEL", "CATALOGNUMBER", "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_ARTISTID",
                 "MUSICBRAINZ_TRACKID", "MUSICBRAINZ_ALBUMARTISTID", "ARTISTSORT", "ALBUMARTISTSORT", "MEDIA",
                 "RELEASECOUNTRY", "RELEASESTATUS", "SCRIPT", "BARCODE", "ORIGINALDATE", "DISCTOTAL", "ASIN",
                 "RELEASETYPE", "TOTALDISCS", "ENCODEDBY", "SOURCE"]
        want = rng.randint(10, 30)
        for key in extra:
            if sum(len(v) for v in fields.values()) >= want:
                break
            fields.setdefault(key, ["%s %x" % (key.lower(), rng.getrandbits(40))])
    return fields


def flac_picture(s):
    picture = Picture()
    picture.type, picture.mime, picture.data = 3, "image/jpeg", s.picture
    picture.width, picture.height, picture.depth = 500, 500, 24
    return picture


def tag_flac(path, s):
    f = mutagen.File(path)
    f.update(vorbis_fields(s))
    if s.picture:
        f.add_picture(flac_picture(s))
    f.save(padding=lambda info: padding())


def tag_ogg(path, s):
    f = mutagen.File(path)
    f.update(vorbis_fields(s))
    if s.picture:
        f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(flac_picture(s).write()).decode("ascii")]
    f.save(padding=lambda info: padding())


def tag_m4a(path, s):
    f = mutagen.File(path)
    if f.tags is None:
        f.add_tags()
    f.update({"\xa9nam": [s.title], "\xa9ART": [s.artist], "\xa9alb": [s.album], "aART": [s.album_artist],
              "trkn": [(s.track, s.tracks)], "disk": [(s.disc, s.discs)], "\xa9day": [s.year], "\xa9gen": [s.genre],
              "\xa9too": ["Lavf59.27.100"]})
    if s.comment:
        f["\xa9cmt"] = [s.comment]
    if s.composer:
        f["\xa9wrt"] = [s.composer]
    if s.lyrics:
        f["\xa9lyr"] = [s.lyrics]
    for key, value in s.gains.items():
        f["----:com.apple.iTunes:" + key.lower()] = [MP4FreeForm(value.encode())]
    if s.picture:
        f["covr"] = [MP4Cover(s.picture, imageformat=MP4Cover.FORMAT_JPEG)]
    f.save(padding=lambda info: padding())


def asf_picture(data):
    mime = "image/jpeg".encode("utf-16-le") + b"\0\0"
    return struct.pack("<bI", 3, len(data)) + mime + b"\0\0" + data


def tag_wma(path, s):
    f = mutagen.File(path)
    f.update({"Title": [s.title], "Author": [s.artist], "WM/AlbumTitle": [s.album], "WM/AlbumArtist": [s.album_artist],
              "WM/TrackNumber": [str(s.track)], "WM/PartOfSet": ["%d/%d" % (s.disc, s.discs)], "WM/Year": [s.year],
              "WM/Genre": [s.genre]})
    if s.comment:
        f["Description"] = [s.comment]
    if s.composer:
        f["WM/Composer"] = [s.composer]
    if s.lyrics:
        f["WM/Lyrics"] = [s.lyrics]
    for key, value in s.gains.items():
        f[key.lower()] = [value]
    if s.picture:
        f["WM/Picture"] = [ASFByteArrayAttribute(asf_picture(s.picture))]
    f.save()


def tag_wv(path, s):
    t = APEv2()
    t.update({"Title": s.title, "Artist": s.artist, "Album": s.album, "Album Artist": s.album_artist,
              "Track": "%d/%d" % (s.track, s.tracks), "Disc": "%d/%d" % (s.disc, s.discs), "Year": s.year,
              "Genre": s.genre})
    if s.comment:
        t["Comment"] = s.comment
    if s.composer:
        t["Composer"] = s.composer
    if s.lyrics:
        t["Lyrics"] = s.lyrics
    for key, value in s.gains.items():
        t[key] = value
    if s.picture:
        t["Cover Art (Front)"] = APEValue(b"cover.jpg\0" + s.picture, BINARY)
    t.save(path)


TAGGERS = {".mp3": tag_mp3, ".flac": tag_flac, ".ogg": tag_ogg, ".m4a": tag_m4a, ".wma": tag_wma, ".wv": tag_wv,
           ".wav": lambda path, s: None}


def main():
    out, samples = sys.argv[1], sys.argv[2:]
    exts = [os.path.splitext(sample)[1] for sample in samples]
    number = 0
    for sample, ext in zip(samples, exts):
        # Several samples of one format (CBR and VBR MP3) share its count.
        for _ in range(COUNTS.get(ext, 0) // exts.count(ext)):
            song = Song(number)
            folder = os.path.join(out, "Artist %d" % (number % 97), "Album %d" % (number // 11))
            os.makedirs(folder, exist_ok=True)
            mark = " v1" if COLLECTION and ext == ".mp3" and rng.random() < 0.25 else ""
            path = os.path.join(folder, "%02d %d Song%s%s" % (song.track, number, mark, ext))
            shutil.copyfile(sample, path)
            TAGGERS[ext](path, song)
            print(path)
            number += 1


main()
