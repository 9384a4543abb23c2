"""The user's hands and eyes: real keys and clicks through xdotool, windows
found by their titles, and screenshots of the screen read as pixels."""

import os
import re
import struct
import subprocess
import zlib

from . import wait
from .pointer import Pointer


class Screen:
    """An RGB picture of the whole screen (or a part of it)."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 per pixel, rows top to bottom

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, w, h):
        x, y = max(0, x), max(0, y)
        w, h = min(w, self.width - x), min(h, self.height - y)
        rows = [self.rgb[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3] for r in range(h)]
        return Screen(w, h, b"".join(rows))

    def count(self, match):
        """How many pixels satisfy match((r, g, b))."""
        n = 0
        rgb = self.rgb
        for i in range(0, len(rgb), 3):
            if match((rgb[i], rgb[i + 1], rgb[i + 2])):
                n += 1
        return n

    def colours(self):
        """The number of distinct colours: a blank area has one or two."""
        return len({self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3)})

    def differs(self, other):
        """The share of pixels that differ from other's (same size)."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        a, b = self.rgb, other.rgb
        diff = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        return diff / max(1, self.width * self.height)

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[r * self.width * 3:(r + 1) * self.width * 3] for r in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def parse_ppm(data):
    # P6 <w> <h> <max>\n then the pixels.
    fields = []
    pos = 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(int(data[start:pos]))
    pos += 1
    w, h, _ = fields
    return Screen(w, h, data[pos:pos + w * h * 3])


class User:
    # How long a user waits for the busy cursor to go before acting anyway.
    BUSY_WAIT = 60

    def __init__(self, desktop, shots_folder):
        self.env = desktop.base_env()
        self.pointer = Pointer(desktop.display)
        self.shots = shots_folder
        self.shot_number = 0
        os.makedirs(shots_folder, exist_ok=True)
        for old in os.listdir(shots_folder):
            if old.endswith(".png"):
                os.remove(os.path.join(shots_folder, old))

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)
        return r.stdout.strip() if r.returncode == 0 else None

    # ---- keys and mouse ------------------------------------------------------------

    # A user acts once the busy cursor is gone: the program discards presses
    # and clicks on its window while it shows. Keys meant for the work under
    # way (Escape to stop it) go at once: busy=True.

    def wait_not_busy(self, seconds=None):
        """Until the pointer no longer shows the busy cursor; False when it
        still does after seconds (the caller acts anyway, and its step then
        tells what went wrong)."""
        try:
            wait.until(lambda: not self.pointer.busy(), self.BUSY_WAIT if seconds is None else seconds,
                       "the busy cursor to go")
            return True
        except wait.Timeout:
            print("   (the cursor still shows %s)" % self.pointer.cursor_name(), flush=True)
            return False

    def press(self, *keys, busy=False):
        """Keys as xdotool names them: "ctrl+n", "Return", "F7"."""
        if not busy:
            self.wait_not_busy()
        self.xdotool("key", "--clearmodifiers", "--delay", "60", *keys)

    def type(self, text):
        self.wait_not_busy()
        self.xdotool("type", "--clearmodifiers", "--delay", "30", text)

    def click(self, window, x, y, button=1):
        """A click at x, y inside window."""
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.wait_not_busy()
        self.xdotool("click", str(button))

    def double_click(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.wait_not_busy()
        self.xdotool("click", "--repeat", "2", "--delay", "80", "1")

    # ---- windows -------------------------------------------------------------------

    def windows(self, title):
        """The visible windows whose title is exactly title."""
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title))
        return out.split() if out else []

    def window_title(self, window):
        return self.xdotool("getwindowname", window) or ""

    def active_window(self):
        return self.xdotool("getactivewindow")

    def geometry(self, window):
        """(x, y, width, height) of window's inside on the screen."""
        r = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True, timeout=30)
        values = {}
        for line in r.stdout.splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                values[k.strip()] = v.strip()
        return tuple(int(values.get(k, "0")) for k in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def wait_window(self, title, seconds=30, exclude=()):
        """The one window titled title, once it shows and has the focus."""
        def shown():
            found = [w for w in self.windows(title) if w not in exclude]
            return found[0] if found else None

        window = wait.until(shown, seconds, 'a window "%s"' % title)
        self.focus(window)
        return window

    def focus(self, window):
        self.xdotool("windowactivate", "--sync", window)
        wait.until(lambda: self.active_window() == window, 10, "window %s gets the focus" % window)

    def wait_gone(self, window, seconds=30):
        wait.until(lambda: window not in (self.xdotool("search", "--onlyvisible", "--name", ".") or "").split(),
                   seconds, "window %s closes" % window)

    # ---- screenshots ---------------------------------------------------------------

    def look(self, name=None):
        """The screen now; saved for a person to look at when named."""
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=60, check=True).stdout
        screen = parse_ppm(data)
        if name:
            self.shot_number += 1
            screen.save_png(os.path.join(self.shots, "%02d-%s.png" % (self.shot_number, name)))
        return screen

    def look_at(self, window, name=None):
        """The window's part of the screen."""
        x, y, w, h = self.geometry(window)
        return self.look(name).crop(x, y, w, h)
