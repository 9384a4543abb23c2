"""The folder picker's "Directory" field as a user fills it: a folder's path
typed in, its completion list showing under the field, then a click on
Select. The click takes the folder typed (the list used to take it, and
Select did nothing), and the list goes with the picker (it once stayed on
screen and took the next key)."""

import os

from walk import settings_view, wait

PICKER = "Select folder"


def _shown(app):
    """The program's windows on screen but the main one: dialogs, and the
    completion list, which has no title of its own."""
    out = app.user.xdotool("search", "--onlyvisible", "--pid", str(app.program.proc.pid))
    return [w for w in (out.split() if out else []) if w != app.main]


def _select_button(picture):
    """The middle of Select, the left one of the two buttons at the picker's
    bottom right (Settings stands at its bottom left)."""
    w, h = picture.width, picture.height
    half = picture.crop(w // 2, 0, w - w // 2, h)
    found = settings_view.find_frame(half, h - 50, half.width, (50, 140), (18, 34))
    return (found[0] + w // 2, found[1]) if found else None


def select_typed_folder(walk):
    app, user = walk.app, walk.user
    album = next(a for a in walk.albums if a.folder.isascii())
    folder = os.path.join(walk.music, album.folder)
    with walk.step('Select clicked while the "Directory" field\'s completion list shows: the picker adds the '
                   'folder typed, and the list goes with it') as s:
        strays = app.close_strays()
        s.require(not strays, "windows left open before: %s" % strays)
        library = app.library_file()
        songs_before = app.library_rows("SELECT count(*) FROM songs NOT INDEXED;")
        app.show_album_grid()
        user.press("ctrl+a")
        picker = app.wait_dialog(PICKER, 20)
        try:
            select = wait.until(lambda: _select_button(user.look_at(picker)), 15, "the picker's Select button")
        except wait.Timeout as e:
            user.press("Escape")
            s.require(False, str(e))
        # The "Directory" field has the focus; what it holds is replaced.
        user.press("ctrl+a")
        user.type(folder)
        try:
            wait.until(lambda: len(_shown(app)) >= 2, 15, "the completion list under the field")
        except wait.Timeout:
            s.check(False, "no completion list showed for %s" % folder)
        user.look("picker-completion-list")
        user.click(picker, *select)
        try:
            user.wait_gone(picker, 15)
        except wait.Timeout:
            s.check(False, "the picker stays open after Select")
            app.close_strays()
            return
        try:
            wait.holds(lambda: not _shown(app), 15, 1.0, "the completion list gone with the picker")
        except wait.Timeout:
            s.check(False, "windows left on screen: %s" % _shown(app))
            app.close_strays()
        try:
            wait.until(lambda: app.settings("Databases", library) == folder, 15, "the folder kept for the library")
        except wait.Timeout:
            s.check(False, "the folder kept for the library: %s (typed %s)" % (app.settings("Databases", library),
                                                                             folder))
        # The folder's songs are in the library already: the scan adds none.
        user.wait_not_busy()
        s.check(app.library_rows("SELECT count(*) FROM songs NOT INDEXED;") == songs_before,
                "the songs in the library: %s, before %s" % (
                    app.library_rows("SELECT count(*) FROM songs NOT INDEXED;"), songs_before))
