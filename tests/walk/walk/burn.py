"""The burn into the image drive: what cd-info and cd-paranoia read of the
image the program wrote, against ffmpeg's own decode of the songs."""

import array
import math
import os
import subprocess

SECTOR = 2352


def image_tracks(cue):
    """The audio tracks cd-info lists in the image: their start sectors."""
    r = subprocess.run(["cd-info", "--no-header", "--no-device-info", "--cue-file", cue],
                       capture_output=True, text=True, timeout=60)
    starts = []
    for line in r.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 4 and parts[0].rstrip(":").isdigit() and parts[3] == "audio":
            starts.append(int(parts[2]))
    return starts


def track_pcm(cue, track, out):
    subprocess.run(["cd-paranoia", "-d", cue, "-r", str(track), out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(out, "rb") as f:
        return f.read()


def decoded_pcm(song):
    """ffmpeg's decode of the song as CD audio."""
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", song, "-f", "s16le", "-ac", "2", "-ar", "44100", "-"],
                       capture_output=True, check=True, timeout=120)
    return r.stdout


def snr_db(got, reference):
    """Signal-to-noise ratio of got against reference (16-bit samples), every 7th sample."""
    a, b = array.array("h"), array.array("h")
    a.frombytes(got[:len(got) // 2 * 2])
    b.frombytes(reference[:len(reference) // 2 * 2])
    n = min(len(a), len(b))
    signal = noise = 0.0
    for i in range(0, n, 7):
        signal += float(b[i]) ** 2
        noise += float(a[i] - b[i]) ** 2
    return 10 * math.log10(signal / max(noise, 1e-9))


def padded(pcm):
    return len(pcm) + (-len(pcm)) % SECTOR


def cue_and_bin(cue):
    return os.path.exists(cue) and os.path.exists(os.path.splitext(cue)[0] + ".bin")
