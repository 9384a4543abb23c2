"""What the user knows of Orbelanto's window: its dialogs by their titles,
the parts of the main window by where they are, and the keys of its views."""

import os

from . import probes, wait

# The views' keys (no modifier): album grid, station list, play queue, settings.
ALBUM_GRID, STATION_LIST, PLAY_QUEUE, SETTINGS_VIEW = "F9", "F10", "F11", "F12"
# Tab colours as built: the active tab clGray, the others clSilver.
ACTIVE_TAB = (128, 128, 128)
OTHER_TAB = (192, 192, 192)
PREVIOUS, STOP_OR_PAUSE, PLAY, NEXT = "F5", "F6", "F7", "F8"
ADD_NEXT, ADD_TO_END = "F2", "F3"

# The confirm box's title; messages show in a box titled as the program.
CONFIRM = "Confirm"
MESSAGE = "Orbelanto"

# The header: 76 pixels high across the window's top; the song lines sit
# between the player buttons and the volume bar.
HEADER_HEIGHT = 76


class Orbelanto:
    def __init__(self, user, program):
        self.user = user
        self.program = program
        self.main = None  # the main window's id

    # ---- the main window ------------------------------------------------------------

    def wait_main_window(self, seconds=90):
        """The main window, once it shows the library (its title names it)."""
        def shown():
            out = self.user.xdotool("search", "--onlyvisible", "--name", "^Orbelanto - ")
            return out.split()[0] if out else None

        self.main = wait.until(shown, seconds, 'the main window "Orbelanto - <library>"')
        return self.main

    def title(self):
        return self.user.window_title(self.main)

    def geometry(self):
        return self.user.geometry(self.main)

    def focus(self):
        self.user.focus(self.main)

    def look(self, name=None):
        """The main window's picture."""
        return self.user.look_at(self.main, name)

    # Where the header's song lines are, inside the window: the song's title
    # on top, its time under the position bar (the whole line under the bar:
    # the time label stands at its right end).
    SONG_TITLE = (180, 8, 530, 26)
    SONG_TIME = (180, 46, 550, 24)
    # The album grid's and the queue's panels, in the left column.
    LEFT_COLUMN = (4, HEADER_HEIGHT + 30, 466, 320)

    # The page tabs under the header, Settings, Playlist, Radio and Album: a
    # point inside each, and the grey of the tab whose page shows.
    TABS = {"Settings": (128, 82), "Playlist": (312, 82), "Radio": (640, 82), "Album": (895, 82)}

    def tab_shown(self, name):
        """True when the page of tab Name shows (its tab is the dark one)."""
        return probes.near(self.look().pixel(*self.TABS[name]), ACTIVE_TAB, 12)

    def part(self, picture, box):
        return picture.crop(*box)

    def page_now(self):
        """The page between the header and the footer, which changes with the view."""
        x, y, w, h = self.geometry()
        return self.look().crop(0, HEADER_HEIGHT + 4, w, h - HEADER_HEIGHT - 34)

    def settle(self, seconds=15):
        """Until the page stops changing: the view has been drawn."""
        last = [self.page_now()]

        def same():
            now = self.page_now()
            unchanged = now.differs(last[0]) == 0
            last[0] = now
            return unchanged

        wait.holds(same, seconds, 0.6, "the page drawn")

    def wait_drawn(self, window, box, what, seconds=15):
        """Until the part box (x, y, w, h) of window shows something (more
        than one colour) and holds still over two looks (a text cursor may
        blink): what a user waits to see before clicking there. Its picture."""
        last = [None]

        def drawn():
            part = self.user.look_at(window).crop(*box)
            same = last[0] is not None and part.differs(last[0]) < 0.01
            last[0] = part
            return same and part.colours() > 1

        wait.until(drawn, seconds, what)
        return last[0]

    def find_when_drawn(self, find, seconds=15, what="what the step looks for"):
        """Find(picture) on the main window's pictures until it finds a place
        (returned with the picture it was found in): a place is never taken
        from a picture of a view still being drawn."""
        seen = {}

        def found():
            seen["picture"] = self.look()
            seen["place"] = find(seen["picture"])
            return seen["place"] is not None

        wait.until(found, seconds, what)
        return seen["place"], seen["picture"]

    def press_and_see(self, key, seconds=20):
        """Presses a key that changes the page and waits until the new page is drawn."""
        before = self.page_now()
        self.user.press(key)
        wait.until(lambda: self.page_now().differs(before) > 0.003, seconds, "the page changes after %s" % key)
        self.settle()

    def footer_letters(self):
        """True when the footer shows the album grid's letter bar at its left
        (the album's songs show no letters there)."""
        x, y, w, h = self.geometry()
        return probes.ink(self.look().crop(0, h - 24, w * 3 // 8, 22)) > 100

    def show_album_grid(self, seconds=20):
        """The album grid's key, then until the grid (its letter bar) shows and is drawn."""
        self.focus()
        self.user.press(ALBUM_GRID)
        wait.until(self.footer_letters, seconds, "the album grid after %s" % ALBUM_GRID)
        self.settle()

    def close_strays(self):
        """Windows other than the main one, closed with Escape: what a failed
        step left behind."""
        out = self.user.xdotool("search", "--onlyvisible", "--name", ".")
        strays = [w for w in (out.split() if out else []) if w != self.main]
        for w in strays:
            self.user.focus(w)
            self.user.press("Escape")
        return strays

    def message_title(self):
        """Message boxes carry the main window's title."""
        return self.title()

    # ---- dialogs -----------------------------------------------------------------------

    def other_windows(self, title):
        """The windows but the main one titled title (a regular expression when it is ".*")."""
        if title == ".*":
            out = self.user.xdotool("search", "--onlyvisible", "--name", ".")
            return [w for w in (out.split() if out else []) if w != self.main]
        return [w for w in self.user.windows(title) if w != self.main]

    def wait_dialog(self, title, seconds=30):
        return self.user.wait_window(title, seconds, exclude=(self.main,))

    # The style's highlight: a focused field's frame and its selected text.
    HIGHLIGHT = (48, 140, 198)

    def wait_name_field(self, dialog, seconds=15):
        """Until the save dialog's name field, its top line, has the focus (its
        frame, and the preset name it selects, in the highlight colour): keys
        typed before that could land anywhere."""
        def focused():
            field = self.user.look_at(dialog).crop(70, 6, 510, 30)
            return field.count(lambda p: probes.near(p, self.HIGHLIGHT)) > 400

        wait.until(focused, seconds, "the name field of the dialog has the focus")

    def dialog_stays_closed(self, title, quiet=1.0, seconds=15):
        """True when no window titled title shows for quiet seconds, with
        the main window active again; False when one opens again."""
        try:
            wait.holds(lambda: not self.other_windows(title) and self.user.active_window() == self.main,
                       seconds, quiet, 'no "%s" window' % title)
            return True
        except wait.Timeout:
            return False

    def close_every(self, title, keys=("Escape",), most=20):
        """Closes each window titled title that opens again and again; the number
        closed."""
        closed = 0
        while closed < most:
            found = self.other_windows(title)
            if not found:
                if self.dialog_stays_closed(title):
                    break
                continue
            self.user.focus(found[0])
            self.user.press(*keys)
            self.user.wait_gone(found[0])
            closed += 1
        return closed

    # ---- files -------------------------------------------------------------------------

    def library_file(self):
        """The library named by [Settings] "Last database"."""
        path = self.settings("Settings", "Last database")
        return path.replace("\\", "/") if path else None

    def settings(self, section, key):
        path = self.program.settings_file()
        return probes.ini_value(path, section, key) if os.path.exists(path) else None

    def library_rows(self, sql):
        """Rows of the library as its files hold them now (see probes.snapshot_query)."""
        return probes.snapshot_query(self.library_file(), sql)
