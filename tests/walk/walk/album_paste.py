"""Pasting an album's picture where it cannot all be placed: the album's
folder.jpg read-only (the box that says so answers a click and Return, and
the album's header shows the pasted picture all the same), and text on the
clipboard instead of a picture (a box says so). The album is the one the
walk pasted a picture for before (run_walk.py's paste_album_picture); it
ends with that picture again, as the later steps know it."""

import hashlib
import os
import subprocess

from walk import probes, songs, wait

# The colour of the picture pasted over the read-only folder.jpg.
BLUE_RGB = (30, 60, 200)


def header_shows(app, rgb):
    # The album's page shows its picture at the top left, large.
    top = app.look().crop(0, 76, 300, 140)
    return top.count(lambda p: probes.near(p, rgb)) > 5000


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def put_on_clipboard(walk, data, kind=None):
    """Data on the clipboard, as another program puts it there (xclip stays in
    the background and serves it until something else takes the clipboard)."""
    subprocess.run(["xclip", "-selection", "clipboard"] + (["-t", kind] if kind else []) + ["-i"],
                   input=data, env=walk.user.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=30, check=True)


def picture_file(walk, rgb, name):
    path = os.path.join(os.path.dirname(walk.music), name)
    songs.run(["convert", "-size", "200x200", "xc:rgb(%d,%d,%d)" % rgb, path])
    with open(path, "rb") as f:
        return f.read()


def open_album(walk, s, rgb):
    """The album whose picture is rgb opened from the grid: its page shows."""
    app, user = walk.app, walk.user
    app.show_album_grid()
    try:
        x, y = wait.until(lambda: probes.find_colour(app.look(), rgb), 20, "the album's picture in the grid")
    except wait.Timeout as e:
        s.require(False, str(e))
    user.click(app.main, x, y)
    app.press_and_see("Return")
    try:
        wait.until(lambda: header_shows(app, rgb), 20, "the album's page with its picture")
    except wait.Timeout as e:
        s.require(False, str(e))


def paste(walk):
    """Right click on the album's picture, "Paste from clipboard": with a
    picture of its own the menu is Rename, Delete, Edit, then Paste and
    Browse at its end."""
    app, user = walk.app, walk.user
    _, _, w, _ = app.geometry()
    user.click(app.main, w - w // 4, 320, button=3)
    app.settle()
    user.press("Up", "Up", "Return")


def wait_box(walk, s, what):
    """The message box (titled as the main window) once its button shows."""
    app, user = walk.app, walk.user
    try:
        box = wait.until(lambda: (app.other_windows(app.title()) or [None])[0], 30, what)
    except wait.Timeout as e:
        s.require(False, str(e))
    _, _, w, h = user.geometry(box)
    app.wait_drawn(box, (0, h - 44, w, 40), "the box's button")
    return box, w, h


def box_answers(walk, s, box, how, gone_within=20):
    """True when the box closes on the user's answer."""
    try:
        walk.user.wait_gone(box, gone_within)
        return True
    except wait.Timeout:
        s.check(False, "the box did not take %s" % how)
        walk.app.close_strays()
        return False


def paste_over_read_only_folder_picture(walk):
    app, user = walk.app, walk.user
    album = walk.albums[2]
    folder = os.path.join(walk.music, album.folder)
    folder_jpg = os.path.join(folder, "folder.jpg")
    with walk.step("paste a picture for an album whose folder.jpg is read-only: the box that says so answers "
                   "a click and Return, and the album's header shows the pasted picture") as s:
        s.require(os.path.isfile(folder_jpg), "the album's folder.jpg (made by the paste before): %s"
                  % os.listdir(folder))
        kept = digest(folder_jpg)
        os.chmod(folder_jpg, 0o444)
        try:
            put_on_clipboard(walk, picture_file(walk, BLUE_RGB, "blue.png"), "image/png")
            open_album(walk, s, walk.PASTED_RGB)

            paste(walk)
            box, w, h = wait_box(walk, s, "the message that folder.jpg is read-only")
            user.look_at(box, "paste-read-only-box")
            # Its one button, OK, at the bottom right.
            user.click(box, w - 50, h - 24)
            if not box_answers(walk, s, box, "click on OK"):
                return
            try:
                wait.until(lambda: header_shows(app, BLUE_RGB), 20, "the pasted picture in the album's header")
            except wait.Timeout:
                s.check(False, "the album's header keeps the old picture")
            user.look_at(app.main, "paste-read-only-header")

            paste(walk)
            box, w, h = wait_box(walk, s, "the message again on the second paste")
            user.focus(box)
            user.press("Return")
            if not box_answers(walk, s, box, "Return"):
                return
            s.check(digest(folder_jpg) == kept, "folder.jpg was changed")
            s.check(os.stat(folder_jpg).st_mode & 0o777 == 0o444, "folder.jpg is no longer read-only")
            s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())
        finally:
            os.chmod(folder_jpg, 0o644)

    with walk.step("paste the album's first picture again, folder.jpg writable: no box, the header shows it") as s:
        put_on_clipboard(walk, picture_file(walk, walk.PASTED_RGB, "pasted-again.png"), "image/png")
        if not header_shows(app, BLUE_RGB):
            open_album(walk, s, BLUE_RGB)
        paste(walk)
        try:
            wait.until(lambda: header_shows(app, walk.PASTED_RGB), 20, "the picture in the album's header")
        except wait.Timeout:
            s.check(False, "the album's header does not show the picture pasted again")
        s.check(digest(folder_jpg) != kept, "folder.jpg holds the picture pasted again")
        s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())


def paste_text(walk):
    app, user = walk.app, walk.user
    album = walk.albums[2]
    folder = os.path.join(walk.music, album.folder)
    with walk.step("paste with text on the clipboard: a box says that the clipboard holds no picture") as s:
        put_on_clipboard(walk, b"Open Roads, the cover")
        if not header_shows(app, walk.PASTED_RGB):
            open_album(walk, s, walk.PASTED_RGB)
        before = {n: digest(os.path.join(folder, n)) for n in sorted(os.listdir(folder))}
        paste(walk)
        box, _, _ = wait_box(walk, s, "the message that the clipboard holds no picture")
        user.look_at(box, "paste-text-box")
        user.focus(box)
        user.press("Return")
        if not box_answers(walk, s, box, "Return"):
            return
        after = {n: digest(os.path.join(folder, n)) for n in sorted(os.listdir(folder))}
        s.check(after == before, "the album's folder changed: %s" % sorted(set(after.items()) ^ set(before.items())))
        s.check(header_shows(app, walk.PASTED_RGB), "the album's header keeps its picture")
        s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())
