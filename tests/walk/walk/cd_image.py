"""A CD image for the walk's rip: two sox tones (not whole sectors) padded
to sectors in one ".bin" with a hand-written cue sheet. The program lists
it as a drive through ORBELANTO_CD_IMAGES."""

import hashlib
import os
import subprocess

SECTOR = 2352
VARIABLE = "ORBELANTO_CD_IMAGES"


class CdImage:
    def __init__(self, root):
        folder = os.path.join(root, "cd")
        os.makedirs(folder, exist_ok=True)
        self.cue = os.path.join(folder, "walk.cue")
        self.padded = []  # each track's bytes as the bin holds them
        data = b""
        cue = 'FILE "walk.bin" BINARY\n'
        for n, (seconds, frequency) in enumerate(((2.3, 440), (1.7, 660)), start=1):
            pcm = subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L",
                                  "-t", "raw", "-", "synth", str(seconds), "sine", str(frequency), "vol", "0.5"],
                                 check=True, stdout=subprocess.PIPE).stdout
            pcm += b"\0" * (-len(pcm) % SECTOR)
            start = len(data) // SECTOR
            cue += "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n" % (n, start // 4500, start // 75 % 60,
                                                                         start % 75)
            self.padded.append(pcm)
            data += pcm
        with open(os.path.join(folder, "walk.bin"), "wb") as f:
            f.write(data)
        with open(self.cue, "w") as f:
            f.write(cue)

    def md5(self, track):
        return hashlib.md5(self.padded[track]).hexdigest()
