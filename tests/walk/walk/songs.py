"""The user's music: a folder of songs made with sox and the encoders, tagged
with mutagen (Japanese and Cyrillic values among them), one album with a
folder.jpg."""

import os
import subprocess
from dataclasses import dataclass, field

from mutagen.flac import FLAC
from mutagen.id3 import ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK
from mutagen.oggvorbis import OggVorbis

# Long enough to pause and skip in; short enough to make quickly.
SONG_SECONDS = 30


@dataclass
class Song:
    file: str
    title: str
    track: int


@dataclass
class Album:
    folder: str  # below the music folder
    artist: str
    album: str
    year: str
    genre: str
    kind: str  # mp3, flac, ogg
    titles: list
    cover: bool = False
    songs: list = field(default_factory=list)


ALBUMS = [
    Album("山田花子/夜の歌", "山田花子", "夜の歌", "2004", "J-Pop", "mp3",
          ["桜の夢", "東京の雨", "星空"], cover=True),
    Album("Кино/Зимний вечер", "Кино", "Зимний вечер", "1988", "Rock", "flac",
          ["Звезда", "Группа крови"]),
    Album("Plain Folk/Open Roads", "Plain Folk", "Open Roads", "2011", "Folk", "ogg",
          ["First Mile", "Second Mile"]),
    # No picture of its own until the walk picks one from the web.
    Album("龍/Harbour Lights", "龍", "Harbour Lights", "2019", "Ambient", "mp3", ["Low Tide"]),
]

# The cover's colour: the album panel that shows it is found by it.
COVER_RGB = (224, 48, 16)


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_wav(path, track):
    # A plain tone per track (different pitches), loud enough for the sink probe.
    run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path,
         "synth", str(SONG_SECONDS), "sine", str(330 + 110 * track), "vol", "0.5"])


def tag(album, song):
    if album.kind == "mp3":
        t = ID3()
        t.add(TIT2(encoding=3, text=song.title))
        t.add(TPE1(encoding=3, text=album.artist))
        t.add(TALB(encoding=3, text=album.album))
        t.add(TRCK(encoding=3, text=str(song.track)))
        t.add(TDRC(encoding=3, text=album.year))
        t.add(TCON(encoding=3, text=album.genre))
        t.save(song.file, v2_version=3)
        return
    t = FLAC(song.file) if album.kind == "flac" else OggVorbis(song.file)
    t["title"] = song.title
    t["artist"] = album.artist
    t["album"] = album.album
    t["tracknumber"] = str(song.track)
    t["date"] = album.year
    t["genre"] = album.genre
    t.save()


def encode(wav, out, kind):
    if kind == "mp3":
        run(["lame", "--quiet", "-b", "128", wav, out])
    elif kind == "flac":
        run(["flac", "--silent", "-f", "-o", out, wav])
    else:
        run(["oggenc", "--quiet", "-o", out, wav])


def make_music(root):
    """Writes the albums below root; returns them with their songs."""
    for album in ALBUMS:
        folder = os.path.join(root, album.folder)
        os.makedirs(folder, exist_ok=True)
        album.songs = []
        for number, title in enumerate(album.titles, start=1):
            wav = os.path.join(folder, "tmp.wav")
            make_wav(wav, number)
            out = os.path.join(folder, "%02d %s.%s" % (number, title, album.kind))
            encode(wav, out, album.kind)
            os.remove(wav)
            song = Song(out, title, number)
            tag(album, song)
            album.songs.append(song)
        if album.cover:
            run(["convert", "-size", "300x300", "xc:rgb(%d,%d,%d)" % COVER_RGB,
                 os.path.join(folder, "folder.jpg")])
    return ALBUMS


def all_songs():
    return [s for a in ALBUMS for s in a.songs]
