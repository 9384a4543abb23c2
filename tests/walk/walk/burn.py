"""The burn dialog as a user meets it: "Burn playlist" with an empty queue
offers no Burn, the bar tells the running total of the songs added; and the
burn into the image drive: what cd-info and cd-paranoia read of the image
the program wrote, against ffmpeg's own decode of the songs."""

import array
import math
import os
import subprocess

from walk import probes, wait

SECTOR = 2352
DIALOG = "Burn songs to disc"


# ---- the dialog's parts, by where they stand (inside the dialog) ------------------------------

def dark_pixels(picture):
    """Pixels of a button's caption: black while it is enabled, grey when not."""
    return picture.count(lambda rgb: sum(rgb) < 250)


def burn_button(picture):
    """"Burn", bottom left."""
    return picture.crop(12, picture.height - 34, 76, 20)


def cancel_button(picture):
    """"Cancel", bottom right."""
    return picture.crop(picture.width - 88, picture.height - 34, 76, 20)


def bar_middle(picture):
    """The middle of the progress bar above the buttons, where it writes its text."""
    return picture.crop(picture.width // 2 - 110, picture.height - 62, 220, 16)


def burn_empty_queue(walk):
    """With the queue empty: "Burn playlist" (the queue's menu, its last item)
    opens the dialog with nothing listed, and Burn is not offered."""
    app, user = walk.app, walk.user
    with walk.step('"Burn playlist" with an empty queue (right click on the queue, Up, Return): Burn is '
                   'not offered') as s:
        s.require(walk.queue_rows_ink() == 0, "an empty queue")
        # The menu opens where the pointer is: the screen there changes.
        x, y, _, _ = app.geometry()
        menu = (x + 200, y + 300, 240, 160)
        before = user.look().crop(*menu)
        user.click(app.main, 200, 300, button=3)
        wait.until(lambda: user.look().crop(*menu).differs(before) > 0.2, 15, "the queue's menu")
        app.settle()
        user.look("queue-menu")
        user.press("Up", "Return")
        dialog = app.wait_dialog(DIALOG, 60)
        user.focus(dialog)
        _, _, w, h = user.geometry(dialog)
        app.wait_drawn(dialog, (10, h - 40, w - 20, 30), "the dialog's buttons")
        app.settle(5)
        picture = user.look_at(dialog, "burn-empty")
        burn, cancel = dark_pixels(burn_button(picture)), dark_pixels(cancel_button(picture))
        s.check(cancel > 20 and burn * 4 < cancel,
                "Burn drawn as not offered (caption pixels %d, Cancel's %d)" % (burn, cancel))
        s.check(probes.ink(bar_middle(picture)) > 150, "the bar tells the total (0:00 of 80:00 minutes)")
        # A click on it does nothing: no box, the dialog stays.
        user.click(dialog, 50, h - 24)
        try:
            wait.holds(lambda: not app.other_windows(app.message_title()) and app.other_windows(DIALOG), 10, 1.5,
                       "no box, the dialog open")
        except wait.Timeout:
            s.check(False, "a click on Burn opened a box or closed the dialog: %s" % app.close_strays())
            return
        user.focus(dialog)
        user.press("Escape")
        user.wait_gone(dialog)
        s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())


def burn_running_total(walk, album_rgb):
    """An album's songs added (Ctrl+B): the bar writes their running total
    against the 80 minutes; Escape leaves the disc unburnt."""
    app, user = walk.app, walk.user
    with walk.step("an album's songs added to the burn list (Ctrl+B): the bar tells their total, "
                   "Escape") as s:
        app.show_album_grid()
        x, y = wait.until(lambda: probes.find_colour(app.look(), album_rgb), 20, "the album's panel")
        user.click(app.main, x, y)
        app.settle()
        user.press("ctrl+b")
        dialog = app.wait_dialog(DIALOG, 60)
        wait.until(lambda: probes.ink(user.look_at(dialog).crop(14, 62, 360, 30)) > 100, 60,
                   "the album's two songs listed")
        _, _, w, h = user.geometry(dialog)
        app.wait_drawn(dialog, (10, h - 70, w - 20, 60), "the bar and the buttons")
        picture = user.look_at(dialog, "burn-total")
        s.check(probes.ink(bar_middle(picture)) > 150, "the bar tells the songs' total (1:00 of 80:00 minutes)")
        burn, cancel = dark_pixels(burn_button(picture)), dark_pixels(cancel_button(picture))
        s.check(burn * 2 > cancel, "Burn offered once songs are listed (caption pixels %d, Cancel's %d)"
                % (burn, cancel))
        user.focus(dialog)
        user.press("Escape")
        user.wait_gone(dialog)
        s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())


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
