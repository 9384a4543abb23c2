#!/usr/bin/env python3
"""Drop-outs of playback, recorded from a PulseAudio null sink.

Plays a loop of songs through the player (bench program
`orbelanto_playback_dropouts`, which drives TBassPlayer on the real output
drivers as the window does) into a private PulseAudio daemon with two null
sinks, records the sinks' monitors with parec and lists every silence in the
recording. The songs are continuous sine tones made by sox, a different pitch
for each song and FLAC and MP3 in turn, so any run of silent samples is a real
drop-out; the pitch on either side tells a silence inside a song from one at a
song boundary (where gapless playback should leave none either).

Build the player first (an optimised build; RelWithDebInfo is what a user runs):

    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \\
          -DORBELANTO_BENCH=ON -DORBELANTO_TESTS=OFF
    ninja -C build-bench orbelanto_playback_dropouts

Then, for example:

    bench/playback_dropouts.py --stress                  # 3 minutes under stress-ng --cpu $(nproc)
    bench/playback_dropouts.py --stress --switch-at 5    # the output moved to the second sink after 5 s,
                                                         # then 3 minutes recorded there
    bench/playback_dropouts.py --transport               # the delay from Pause and Stop to silence

Options: --build DIR (default build-bench), --seconds S (recorded length,
default 180), --songs N (default 6), --song-seconds S (default 20), --stress
(stress-ng --cpu $(nproc) for the recorded time only), --switch-at S,
--transport, --keep DIR (keep the songs and the recordings, raw s16le stereo
44.1 kHz, there).

The report: every silence of 0.5 ms or more with its place (seconds into the
recording and into its song), the longest inside a song and the count over
5 ms; with --transport the delay from each Pause and Stop call to the first
silent sample, and from each resume and Play to the first sound, as parec
received them (parec's own latency, the same for every figure, included).
Exit status 1 when a silence inside a song is longer than 5 ms.
"""

import argparse
import array
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
FRAME = 4  # s16le stereo
SINKS = (("speakers", "Speakers"), ("headphones", "Headphones"))
REPORT_MS = 0.5
LIMIT_MS = 5.0


def run(cmd, env=None, **kw):
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120, **kw)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(cmd), r.stderr.strip()))
    return r.stdout


def wait_until(check, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


# ---- the songs ---------------------------------------------------------------------

def song_hz(index):
    return 330 + 110 * index


def make_songs(folder, count, seconds):
    songs = []
    for i in range(count):
        wav = os.path.join(folder, "song%d.wav" % i)
        run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", wav, "synth", str(seconds),
             "sine", str(song_hz(i)), "vol", "0.5"])
        if i % 2 == 0:
            out = os.path.join(folder, "song%d.flac" % i)
            run(["flac", "--silent", "-f", "-o", out, wav])
        else:
            out = os.path.join(folder, "song%d.mp3" % i)
            run(["lame", "--quiet", "-b", "192", wav, out])
        os.remove(wav)
        songs.append(out)
    return songs


# ---- the sound server --------------------------------------------------------------

class Pulse:
    def __init__(self, root):
        run_dir = os.path.join(root, "pulse")
        os.makedirs(run_dir, mode=0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=run_dir, PULSE_RUNTIME_PATH=run_dir + "/pulse", HOME=run_dir)
        self.env.pop("PULSE_SERVER", None)
        run(["pulseaudio", "--start", "--exit-idle-time=-1", "--daemonize=yes"], env=self.env)
        self.env["PULSE_SERVER"] = "unix:%s/pulse/native" % run_dir
        wait_until(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0,
                   20, "the sound server")
        for name, description in SINKS:
            run(["pactl", "load-module", "module-null-sink", "sink_name=" + name,
                 "sink_properties=device.description=" + description], env=self.env)
        run(["pactl", "set-default-sink", SINKS[0][0]], env=self.env)

        def both():
            out = run(["pactl", "list", "short", "sinks"], env=self.env)
            return [line.split("\t")[1] for line in out.splitlines() if "\t" in line] == [s for s, _ in SINKS]

        wait_until(both, 20, "both null sinks")

    def stop(self):
        subprocess.run(["pulseaudio", "--kill"], env=self.env, capture_output=True, timeout=30)


class Recorder:
    """parec on a sink's monitor; keeps the bytes and when each read arrived."""

    def __init__(self, env, sink):
        self.sink = sink
        self.data = bytearray()
        self.arrivals = []  # (monotonic seconds, bytes received so far)
        self.proc = subprocess.Popen(
            ["parec", "-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=2",
             "--latency-msec=10"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 65536)
            if not chunk:
                return
            now = time.monotonic()
            self.data += chunk
            self.arrivals.append((now, len(self.data)))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.thread.join(10)
        del self.data[len(self.data) - len(self.data) % FRAME:]

    def frame_time(self, frame):
        """When parec received Frame (interpolated within its read)."""
        end = (frame + 1) * FRAME
        lo, hi = 0, len(self.arrivals) - 1
        while lo < hi:
            mid = (lo + hi) // 2
            if self.arrivals[mid][1] >= end:
                hi = mid
            else:
                lo = mid + 1
        t, upto = self.arrivals[lo]
        return t - (upto - end) / FRAME / RATE


# ---- analysis ------------------------------------------------------------------------

def silent_runs(data, min_frames):
    """(first frame, frames) of every run of silent stereo frames."""
    runs = []
    for m in re.finditer(rb"\x00{%d,}" % (min_frames * FRAME), data):
        first = (m.start() + FRAME - 1) // FRAME
        last = m.end() // FRAME
        if last - first >= min_frames:
            runs.append((first, last - first))
    return runs


def pitch_at(samples, first, frames):
    """The song's pitch over Frames frames from First, by zero crossings of the left channel."""
    first = max(first, 0)
    end = min(first + frames, len(samples) // 2)
    if end - first < RATE // 50:
        return None
    crossings = 0
    prev = samples[2 * first]
    for i in range(first + 1, end):
        s = samples[2 * i]
        if (s >= 0) != (prev >= 0):
            crossings += 1
        prev = s
    return crossings / 2 / ((end - first) / RATE)


def song_of(hz, count):
    if hz is None:
        return None
    best = min(range(count), key=lambda i: abs(song_hz(i) - hz))
    return best if abs(song_hz(best) - hz) < 40 else None


def analyse(rec, count, label):
    data = bytes(rec.data)
    samples = array.array("h")
    samples.frombytes(data)
    runs = silent_runs(data, max(2, int(RATE * REPORT_MS / 1000)))
    total = len(data) // FRAME
    # Before the first sound and after the last one nothing played.
    start = runs[0][1] if runs and runs[0][0] == 0 else 0
    end = runs[-1][0] if runs and runs[-1][0] + runs[-1][1] >= total else total
    inside, boundary = [], []
    window = RATE // 10
    for first, frames in runs:
        if first < start or first >= end or first == 0:
            continue
        before = song_of(pitch_at(samples, first - window, window), count)
        after = song_of(pitch_at(samples, first + frames, window), count)
        # Seconds into its song: back, a tenth of a second at a time, to where the pitch changes.
        back = first
        while back - window > start and song_of(pitch_at(samples, back - window, window), count) == before:
            back -= window
        entry = dict(at=(first - start) / RATE, ms=frames * 1000 / RATE, into=(first - back) / RATE,
                     song=before, next=after)
        (boundary if before != after else inside).append(entry)
    heard = (end - start) / RATE
    print("%s: %.1f s of sound recorded (%s)" % (label, heard, rec.sink))
    for e in inside:
        print("  silence %7.1f ms at %7.2f s, %5.2f s into song %s" % (e["ms"], e["at"], e["into"], e["song"]))
    for e in boundary:
        print("  silence %7.1f ms at %7.2f s, at the boundary of song %s and %s"
              % (e["ms"], e["at"], e["song"], e["next"]))
    longest = max((e["ms"] for e in inside), default=0.0)
    over = sum(1 for e in inside if e["ms"] > LIMIT_MS)
    print("  inside songs: %d silences of %.1f ms or more, %d over %.0f ms, longest %.1f ms; at boundaries: %d"
          % (len(inside), REPORT_MS, over, LIMIT_MS, longest, len(boundary)))
    return dict(seconds=heard, longest=longest, over=over, count=len(inside), boundary=len(boundary))


def transport_delays(rec, events):
    """Delay from each call to the recording's answer: silence after pause and stop, sound after resume and play."""
    runs = silent_runs(bytes(rec.data), int(RATE * 0.02))  # a held player is silent for long
    times = [(rec.frame_time(first), rec.frame_time(first + frames)) for first, frames in runs]
    out = {"pause": [], "stop": [], "resume": [], "play": []}
    for name, t in events:
        if name not in out:
            continue
        if name in ("pause", "stop"):
            # The silence that follows the call (it may start a little before
            # the call as parec receives it: the null sink renders ahead).
            after = [a for a, b in times if b > t + 0.1]
            if after:
                out[name].append(after[0] - t)
        else:
            # The silence the call ends.
            before = [b for a, b in times if a < t]
            if before:
                out[name].append(before[-1] - t)
    for name, values in out.items():
        if values:
            ms = ["%.0f" % (v * 1000) for v in values]
            print("  %-6s -> %s: %s ms (median %.0f)" % (name, "silence" if name in ("pause", "stop") else "sound",
                                                        ", ".join(ms), sorted(values)[len(values) // 2] * 1000))
    return out


# ---- the run -------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--seconds", type=float, default=180)
    ap.add_argument("--song-seconds", type=float, default=20)
    ap.add_argument("--songs", type=int, default=6)
    ap.add_argument("--stress", action="store_true")
    ap.add_argument("--switch-at", type=float, default=-1)
    ap.add_argument("--transport", action="store_true")
    ap.add_argument("--keep")
    a = ap.parse_args()
    player = os.path.join(a.build, "bench", "orbelanto_playback_dropouts")
    if not os.access(player, os.X_OK):
        sys.exit("build %s first (see this script's header)" % player)

    root = tempfile.mkdtemp(prefix="orbelanto-dropouts-")
    pulse = None
    procs = []
    try:
        songs = make_songs(root, a.songs, a.song_seconds)
        pulse = Pulse(root)
        recorders = [Recorder(pulse.env, SINKS[0][0])]
        if a.switch_at >= 0:
            recorders.append(Recorder(pulse.env, SINKS[1][0]))
        wait_until(lambda: all(r.arrivals for r in recorders), 30, "parec's first samples")
        time.sleep(0.5)
        play_seconds = a.seconds + max(a.switch_at, 0)
        if a.stress:
            stress = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--timeout",
                                       "%ds" % int(play_seconds + 2), "--quiet"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(stress)
            time.sleep(1)
        load_before = os.getloadavg()
        cmd = [player, "--seconds", str(play_seconds)]
        if a.switch_at >= 0:
            cmd += ["--switch-at", str(a.switch_at), "--switch-device", "2"]
        if a.transport:
            cmd.append("--transport")
        driver = subprocess.Popen(cmd + songs, env=pulse.env, stdout=subprocess.PIPE, text=True)
        procs.append(driver)
        events = []
        for line in driver.stdout:
            parts = line.split()
            if len(parts) >= 2:
                events.append((parts[0], float(parts[1])))
                if parts[0] in ("devices", "switch", "switched"):
                    print(line.rstrip())
        driver.wait()
        load_after = os.getloadavg()
        time.sleep(0.5)
        for rec in recorders:
            rec.stop()
        for p in procs:
            if p.poll() is None:
                p.terminate()
                p.wait(10)
        if driver.returncode != 0:
            sys.exit("the player ended with %d" % driver.returncode)

        print("load average %.1f at the start, %.1f at the end; %s, %d cores"
              % (load_before[0], load_after[0], "stress-ng --cpu %d" % os.cpu_count() if a.stress else "no stress-ng",
                 os.cpu_count()))
        if a.transport:
            transport_delays(recorders[0], events)
            return 0
        results = []
        if a.switch_at >= 0:
            results.append(analyse(recorders[0], a.songs, "before the switch"))
            results.append(analyse(recorders[1], a.songs, "after the switch to the second sink"))
        else:
            results.append(analyse(recorders[0], a.songs, "playing"))
        if a.keep:
            os.makedirs(a.keep, exist_ok=True)
            for rec in recorders:
                with open(os.path.join(a.keep, rec.sink + ".s16"), "wb") as f:
                    f.write(rec.data)
            for s in songs:
                shutil.copy(s, a.keep)
        return 1 if any(r["over"] for r in results) else 0
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
        if pulse:
            pulse.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
