#!/usr/bin/python3
"""The songs of the tag-apply benchmark: 1,000 MP3s made by lame in 100
album folders, tagged by mutagen as ID3v2.3 with 1 KB of padding; every
fourth song also carries a 60 KB front picture. Made once into FOLDER
(kept between runs); a folder that is complete is left as it is.

    tag_apply_corpus.py FOLDER"""

import os
import shutil
import subprocess
import sys

from mutagen.id3 import APIC, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK

ALBUMS = 100
SONGS = 10
DONE = "complete"


def main():
    root = sys.argv[1]
    if os.path.exists(os.path.join(root, DONE)):
        return 0
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    wav = os.path.join(root, "base.wav")
    base = os.path.join(root, "base.mp3")
    art = os.path.join(root, "art.jpg")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.5", "sine", "440"],
                   check=True)
    subprocess.run(["lame", "--quiet", "-b", "128", wav, base], check=True)
    # Noise does not compress: about 60 KB of JPEG.
    subprocess.run(["convert", "-size", "320x320", "xc:", "+noise", "Random", "-quality", "75", art], check=True)
    picture = open(art, "rb").read()
    audio = open(base, "rb").read()
    for a in range(ALBUMS):
        folder = os.path.join(root, "music", "Artist %02d" % (a % 20), "Album %03d" % a)
        os.makedirs(folder)
        for s in range(SONGS):
            path = os.path.join(folder, "%02d Song.mp3" % (s + 1))
            with open(path, "wb") as f:
                f.write(audio)
            tag = ID3()
            tag.add(TIT2(encoding=1, text="Song %d of album %d" % (s + 1, a)))
            tag.add(TPE1(encoding=1, text="Artist %02d" % (a % 20)))
            tag.add(TALB(encoding=1, text="Album %03d" % a))
            tag.add(TRCK(encoding=1, text="%d/%d" % (s + 1, SONGS)))
            tag.add(TCON(encoding=1, text="Rock"))
            tag.add(TDRC(encoding=1, text="2001"))
            if (a * SONGS + s) % 4 == 0:
                tag.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=picture))
            tag.save(path, v2_version=3, padding=lambda info: 1024)
    for name in (wav, base, art):
        os.remove(name)
    open(os.path.join(root, DONE), "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
