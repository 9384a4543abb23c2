"""What the walk reads besides the screen: the library through the sqlite3
program, the files on disk, and the sound that reaches the null sink."""

import array
import math
import os
import select
import shutil
import subprocess
import tempfile
import time


# The RMS on a sink while a song plays (the songs' tones are at 0.5), and in silence.
AUDIBLE = 0.02
SILENT = 0.002


def query(database, sql):
    """Rows of sql on database as lists of texts; the sqlite3 program's error
    raises."""
    r = subprocess.run(["sqlite3", "-batch", "-separator", "\x1f", database, sql],
                       capture_output=True, timeout=30)
    if r.returncode != 0:
        raise RuntimeError("sqlite3 %s: %s" % (database, r.stderr.decode("utf-8", "replace").strip()))
    return [line.split("\x1f") for line in r.stdout.decode("utf-8").splitlines()]


def snapshot_query(database, sql):
    """Rows of sql on a copy of database and its write-ahead log: the program
    holds the file itself (and a reader of the file itself could checkpoint
    and remove the log under it). The tables' own collation is the
    program's, so sql reads them NOT INDEXED and compares with COLLATE BINARY."""
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "copy.db")
        for suffix in ("", "-wal"):
            if os.path.exists(database + suffix):
                shutil.copyfile(database + suffix, copy + suffix)
        return query(copy, sql)


def ink(picture):
    """How many pixels of picture differ clearly from the first pixel of
    their row: text or pictures on the header's and panels' plain rows."""
    n = 0
    rgb, w = picture.rgb, picture.width
    for y in range(picture.height):
        row = y * w * 3
        r0, g0, b0 = rgb[row], rgb[row + 1], rgb[row + 2]
        for i in range(row, row + w * 3, 3):
            if abs(rgb[i] - r0) + abs(rgb[i + 1] - g0) + abs(rgb[i + 2] - b0) > 60:
                n += 1
    return n


def near(rgb, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, target))


def find_colour(picture, target, least=400):
    """The middle of where picture shows target's colour (at least least
    pixels of it), or None."""
    xs, ys = [], []
    rgb, w = picture.rgb, picture.width
    for i in range(0, len(rgb), 3 * 2):  # every other pixel is enough
        if near((rgb[i], rgb[i + 1], rgb[i + 2]), target):
            xs.append((i // 3) % w)
            ys.append((i // 3) // w)
    if len(xs) * 2 < least:
        return None
    return (sorted(xs)[len(xs) // 2], sorted(ys)[len(ys) // 2])


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", "replace")


def ini_value(path, section, key):
    """A value of the INI file, or None."""
    current = None
    for line in read_text(path).splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and "=" in line:
            k, v = line.split("=", 1)
            if k == key:
                return v
    return None


def sink_level(pulse_env, seconds=0.5, sink=None):
    """The RMS level (0..1) of what plays into the sink named sink (the
    default sink when None) over the next seconds, recorded from its monitor."""
    rate, channels = 44100, 2
    wanted = int(rate * seconds) * channels * 2
    p = subprocess.Popen(["parec", "--raw", "--format=s16le", "--rate=%d" % rate, "--channels=%d" % channels,
                          "--latency-msec=50", "-d", sink + ".monitor" if sink else "@DEFAULT_MONITOR@"],
                         env=pulse_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    data = b""
    deadline = time.monotonic() + seconds + 10
    try:
        while len(data) < wanted and time.monotonic() < deadline:
            ready, _, _ = select.select([p.stdout], [], [], 1.0)
            if not ready:
                continue
            chunk = os.read(p.stdout.fileno(), wanted - len(data))
            if not chunk:
                break
            data += chunk
    finally:
        p.terminate()
        p.wait(10)
    samples = array.array("h", data[:len(data) // 2 * 2])
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0
