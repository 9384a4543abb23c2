#!/usr/bin/python3
"""The user's walk through Orbelanto: the built program started as a user
starts it (a fresh home, its own folder) on an X server with a window
manager, driven by real keys and clicks, and judged by what shows on the
screen, what the library and the files hold, and what reaches the sound
server.

    run_walk.py --program build/Orbelanto [--plugin build/plugins/mp4read.so] [--shots DIR]

The screenshots of the run go to DIR ($ORBELANTO_WALK_SHOTS, else
walk-shots beside the program). Known faults: walk/known_faults.py."""

import argparse
import glob
import hashlib
import os
import subprocess
import sys
import tempfile

from mutagen.id3 import ID3

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from walk import burn, look, panel_layout, probes, songs, sound_output, update, wait  # noqa: E402
from walk import folder_picker, settings_view  # noqa: E402
from walk import album_paste, queue_rows, station_page  # noqa: E402
from walk.cddb import CddbServer  # noqa: E402
from walk.cd_image import CdImage  # noqa: E402
from walk import cd_image  # noqa: E402
from walk.desktop import Desktop, Program  # noqa: E402
from walk.lyrics import LyricsSites  # noqa: E402
from walk.panel_layout import PANEL_LAYOUT  # noqa: E402
from walk.probes import AUDIBLE, SILENT  # noqa: E402
from walk.pictures import FIRST_RGB, PictureServer  # noqa: E402
from walk.orbelanto import (ADD_TO_END, ALBUM_GRID, CONFIRM, HEADER_HEIGHT, NEXT, PLAY,  # noqa: E402
                            PLAY_QUEUE, STATION_LIST, STOP_OR_PAUSE, Orbelanto)
from walk.runner import EndWalk, Walk  # noqa: E402
from walk.user import User  # noqa: E402

LIBRARY_NAME = "My Music"
PLAYLIST_NAME = "Road Trip.m3u"
# What the program's stream reader says of each stream it cannot reach
# (every address goes to the closed proxy port).
STREAM_TRY = "tcp://127.0.0.1:1"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--plugin")
    parser.add_argument("--shots")
    args = parser.parse_args()
    shots = args.shots or os.environ.get("ORBELANTO_WALK_SHOTS") or os.path.join(
        os.path.dirname(os.path.abspath(args.program)), "walk-shots")

    with tempfile.TemporaryDirectory(prefix="orbelanto-walk-") as root:
        desktop = Desktop(root)
        try:
            desktop.start()
            music = os.path.join(root, "home", "Music")
            albums = songs.make_music(music)
            cddb = CddbServer(root, next(a for a in albums if a.cover))
            lyrics = LyricsSites(root, albums)
            pictures = PictureServer(root)
            program = Program(desktop, args.program, args.plugin)
            # The look-up's four servers are all the loopback one, and so are the lyrics sites.
            program.extra_env["ORBELANTO_CDDB_SERVERS"] = " ".join([cddb.base] * 4)
            program.extra_env["ORBELANTO_LYRICS_SITES"] = lyrics.addresses()
            # Every image search of the program (the album-art pickers, station logos) stays here too.
            program.extra_env["ORBELANTO_IMAGE_SEARCH"] = pictures.base
            # The one CD drive is an image of the walk's own.
            disc = CdImage(root)
            program.extra_env[cd_image.VARIABLE] = disc.cue
            # The one burner is an image drive: the disc is a cue sheet and its .bin.
            os.makedirs(os.path.join(root, "burner"), exist_ok=True)
            program.extra_env["ORBELANTO_BURN_IMAGE"] = os.path.join(root, "burner", "disc.cue")
            user = User(desktop, shots)
            walk = Walk(user, program)
            try:
                UserWalk(walk, Orbelanto(user, program), music, albums, cddb, lyrics, pictures, disc).run()
            except EndWalk as e:
                print("\nThe walk ended at: %s" % e)
                walk.results.append(("(the walk could not go on after: %s)" % e, ["ended"], None, 0))
            finally:
                program.kill()
                cddb.stop()
                lyrics.stop()
                pictures.stop()
                # The logs stay with the screenshots for a person to read.
                for name in sorted(os.listdir(root)):
                    if name.endswith((".stderr", ".log")):
                        with open(os.path.join(root, name), "rb") as f, \
                                open(os.path.join(shots, name + ".txt"), "wb") as out:
                            out.write(f.read())
            ok = walk.summary()
            print("screenshots: %s" % shots)
            return 0 if ok else 1
        finally:
            desktop.stop()


class UserWalk:
    def __init__(self, walk, app, music, albums, cddb, lyrics, pictures, disc):
        self.walk = walk
        self.disc = disc
        self.pictures = pictures
        self.cddb = cddb
        self.lyrics = lyrics
        self.app = app
        self.user = app.user
        self.program = app.program
        self.music = music
        self.albums = albums
        self.playlist = None
        self.output_sink = None  # the sink the user picked; None: the default one

    def step(self, name, essential=False):
        return self.walk.step(name, essential)

    def run(self):
        self.first_start()
        self.add_music_folder()
        self.browse_albums()
        self.play_pause_next()
        self.queue_and_playlist()
        self.radio_offline()
        station_page.play_station_from_its_page(self)
        self.ctrl_keys()
        self.lyrics_of_playing_song()
        self.edit_song_title()
        queue_rows.queue_row_follows_title_edit(self)
        self.paste_album_picture()
        album_paste.paste_over_read_only_folder_picture(self)
        album_paste.paste_text(self)
        self.browse_album_picture()
        self.delete_song_with_file()
        self.organize_album()
        self.cddb_lookup()
        burn.burn_running_total(self, self.PASTED_RGB)
        self.burn_two_songs()
        self.convert_song()
        settings_view.every_page_fits(self)
        panel_layout.preview_follows_panel_width(self)
        look.change_look(self)
        self.rip_cd_image()
        sound_output.pick_headphones(self)
        # After the rip, which rips into the folder the picker keeps.
        folder_picker.select_typed_folder(self)
        panel_layout.set_on_page(self)
        self.close_while_playing()
        self.second_start()
        update.update_program(self)

    # ---- first start ----------------------------------------------------------------------

    def first_start(self):
        with self.step("first start offers to create a library", essential=True) as s:
            self.program.start()
            dialog = self.app.wait_dialog("Create new library", 120)
            self.dialog = dialog

        with self.step("a new library keeps the typed name", essential=True) as s:
            # The dialog opens on its name field, the top line.
            self.app.wait_name_field(self.dialog)
            self.user.press("ctrl+a")
            self.user.type(LIBRARY_NAME)
            self.user.press("Return")
            self.app.wait_main_window()
            folder = self.program.databases_folder()

            def made():
                found = [n for n in os.listdir(folder) if n.endswith(".adb")] if os.path.isdir(folder) else []
                return found

            found = wait.until(made, 30, "a library file in %s" % folder)
            s.require(len(found) == 1, "one library file: %s" % found)
            library = os.path.join(folder, found[0])
            wanted = LIBRARY_NAME + ".adb"
            name = os.path.basename(library)
            if name != wanted:
                s.check(False, ("the library is named in lower case: %s" if name == wanted.lower()
                                else "the library is named %s") % name + " (typed %s)" % LIBRARY_NAME)
            s.check(self.app.title() == "Orbelanto - " + name[:-4],
                    'the window title names the library: "%s"' % self.app.title())

    # ---- adding the music folder ------------------------------------------------------------

    def add_music_folder(self):
        with self.step("an empty library offers to add a folder", essential=True):
            self.picker = self.app.wait_dialog("Select folder", 60)

        with self.step("pick the music folder: type it and press Enter") as s:
            # The picker's "Directory" field has the focus.
            self.user.type(self.music)
            self.user.press("Return")
            def blank():
                # A blank dialog shows its own buttons alone on plain grey.
                picture = self.user.look_at(self.picker)
                return picture.crop(20, 20, picture.width - 40, 120).colours() <= 3

            seen = wait.until(lambda: "closed" if not self.app.other_windows("Select folder")
                              else ("blank" if blank() else None), 15, "the picker closes")
            if seen == "blank":
                s.check(False, "the dialog went blank")
                # What a user then does: the dialog's Select button, in the
                # middle of its right side.
                _, _, w, h = self.user.geometry(self.picker)
                self.user.click(self.picker, w - 138, h // 2)
                self.user.wait_gone(self.picker)

        with self.step("the library holds every song with its tags", essential=True) as s:
            expected = len(songs.all_songs())

            def counted():
                if not self.app.library_file():
                    return False
                rows = self.app.library_rows("SELECT count(*) FROM songs NOT INDEXED;")
                return int(rows[0][0]) == expected

            wait.until(counted, 90, "%d songs in the library" % expected)
            rows = self.app.library_rows("SELECT artist, album, years FROM master NOT INDEXED;")
            got = sorted(tuple(r) for r in rows)
            want = sorted((a.artist, a.album, a.year) for a in self.albums)
            s.check(got == want, "albums: %s, wanted %s" % (got, want))
            titles = sorted(r[0] for r in self.app.library_rows("SELECT title FROM songs NOT INDEXED;"))
            s.check(titles == sorted(x.title for x in songs.all_songs()), "song titles: %s" % titles)
            library = self.app.library_file()
            s.check(library and os.path.dirname(library) == self.program.databases_folder(),
                    'the library is kept as "Last database": %s' % library)
            folder = self.app.settings("Databases", library)
            s.check(folder == self.music, "the folder is kept for the library: %s" % folder)

    # ---- the album grid -----------------------------------------------------------------------

    def browse_albums(self):
        with self.step("the album grid shows the albums, one with its cover", essential=True) as s:
            self.app.focus()
            self.user.press(ALBUM_GRID)
            cover = wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB), 30,
                               "the album cover in the grid")
            self.cover_in_grid = cover
            column = self.app.part(self.app.look(), self.app.LEFT_COLUMN)
            s.check(probes.ink(column) > 3000, "the panels show their albums' lines")

        with self.step("an album opens to its songs", essential=True) as s:
            x, y = self.cover_in_grid
            self.user.click(self.app.main, x, y)
            self.user.press("Return")

            def header_cover():
                # The album's page shows the cover at the top left, large.
                top = self.app.look().crop(0, 76, 300, 140)
                return top.count(lambda p: probes.near(p, songs.COVER_RGB)) > 5000

            wait.until(header_cover, 30, "the album's page with its cover")
            songs_area = self.app.look().crop(0, 210, 470, 140)
            s.check(probes.ink(songs_area) > 1500, "the album's songs are listed")

    # ---- playing --------------------------------------------------------------------------------

    def sink(self):
        """The level on the sink the program plays to."""
        return probes.sink_level(self.program.desktop.pulse_env, 0.4, self.output_sink)

    def song_title(self):
        return self.app.part(self.app.look(), self.app.SONG_TITLE)

    def song_time(self):
        return self.app.part(self.app.look(), self.app.SONG_TIME)

    def play_pause_next(self):
        with self.step("play the album's songs: the sound reaches the speakers, the header shows title and time",
                       essential=True) as s:
            s.check(probes.ink(self.song_title()) == 0, "the header shows no song before one plays")
            self.user.press(PLAY)
            wait.until(lambda: self.sink() > AUDIBLE, 30, "sound on the sink")
            wait.until(lambda: probes.ink(self.song_title()) > 150, 10, "a song title in the header")
            first = self.song_time()
            s.check(probes.ink(first) > 60, "the header shows the time")
            wait.until(lambda: self.song_time().differs(first) > 0.002, 10, "the time in the header moves on")
            self.title_first = self.song_title()

        with self.step("pause: the sound stops, the time stands") as s:
            self.user.press(STOP_OR_PAUSE)
            wait.until(lambda: self.sink() < SILENT, 15, "silence on the sink")
            stood = self.song_time()
            try:
                wait.holds(lambda: self.song_time().differs(stood) == 0, 6, 2.0, "the time standing still")
            except wait.Timeout as e:
                s.check(False, str(e))

        with self.step("play again, then next: the sound goes on with the next song's title") as s:
            self.user.press(PLAY)
            wait.until(lambda: self.sink() > AUDIBLE, 15, "sound on the sink again")
            self.user.press(NEXT)
            wait.until(lambda: self.song_title().differs(self.title_first) > 0.002, 15,
                       "another title in the header")
            wait.until(lambda: self.sink() > AUDIBLE, 15, "sound of the next song")

    # ---- the queue and a playlist --------------------------------------------------------------------

    def queue_rows_ink(self):
        return probes.ink(self.app.look().crop(2, 210, 466, 230))

    def queue_and_playlist(self):
        japanese, russian = self.albums[0], self.albums[1]
        queued = japanese.songs + russian.songs
        with self.step("queue another album at the end (F3) and look at the queue (F11)", essential=True) as s:
            self.user.press(ALBUM_GRID)
            # The Cyrillic album stands above the one with the cover.
            x, y = self.cover_in_grid
            wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB) == (x, y), 20,
                       "the album grid again")
            self.user.click(self.app.main, x, y - 67)
            self.user.press(ADD_TO_END)
            self.user.press(PLAY_QUEUE)
            # The album grid's four panels would pass for queue rows: the queue's page first.
            wait.until(lambda: self.app.tab_shown("Playlist"), 20, "the play queue's page")
            # Five rows of 45 pixels each.
            wait.until(lambda: probes.ink(self.app.look().crop(2, 210 + 4 * 45, 466, 40)) > 300, 20,
                       "the fifth row of the queue")
            # The queue page may still be coming up over the album grid: its
            # sixth row is looked at until the page stands.
            wait.until(lambda: probes.ink(self.app.look().crop(2, 210 + 5 * 45, 466, 40)) == 0, 10,
                       "no sixth row in the queue")

        with self.step("save the queue as a playlist (Ctrl+S)") as s:
            self.user.press("ctrl+s")
            dialog = self.app.wait_dialog("Save playlist")
            self.app.wait_name_field(dialog)
            self.user.press("ctrl+a")
            self.user.type(PLAYLIST_NAME)
            self.user.press("Return")
            folder = self.program.playlists_folder()
            wait.until(lambda: os.listdir(folder), 15, "a playlist file in %s" % folder)
            again = self.app.close_every("Save playlist")
            s.check(again == 0, "the save dialog opened again %d time(s) after it was accepted" % again)
            files = os.listdir(folder)
            s.require(len(files) == 1, "one playlist file: %s" % files)
            self.playlist = os.path.join(folder, files[0])
            if files[0] != PLAYLIST_NAME:
                s.check(False, ("the playlist is named in lower case: %s" if files[0] == PLAYLIST_NAME.lower()
                                else "the playlist is named %s") % files[0] + " (typed %s)" % PLAYLIST_NAME)
            entries = [line for line in probes.read_text(self.playlist).splitlines()
                       if line and not line.startswith("#")]
            s.check(entries == [x.file for x in queued], "the playlist's entries: %s" % entries)
            self.playlist_bytes = open(self.playlist, "rb").read()

        with self.step("clear the queue (Ctrl+C)") as s:
            self.app.focus()
            self.user.press("ctrl+c")
            # A saved queue is cleared without a question.
            wait.until(lambda: self.queue_rows_ink() == 0, 15, "an empty queue")
            s.check(not self.app.other_windows(CONFIRM), "no question about a queue just saved")

        burn.burn_empty_queue(self)

        with self.step("open the playlist again (Ctrl+O)") as s:
            s.require(self.playlist, "a playlist was saved")
            self.user.press("ctrl+o")
            # "Save changes to the playlist?" about the emptied queue comes
            # before the picker: No (the box's right button) saves nothing.
            first = wait.until(lambda: "question" if self.app.other_windows(CONFIRM) else
                               ("picker" if self.app.other_windows("Open playlist") else None), 30,
                               "a question or the playlist picker")
            if first == "question":
                box = self.app.wait_dialog(CONFIRM)
                _, _, w, h = self.user.geometry(box)
                self.app.wait_drawn(box, (0, h - 40, w, 30), "the box's buttons")
                self.user.click(box, w // 2 + 42, h - 25)
            dialog = self.app.wait_dialog("Open playlist")
            self.user.focus(dialog)
            # The picker lists the one playlist on its first line.
            self.app.wait_drawn(dialog, (10, 8, 300, 22), "the playlist on the picker's first line")
            self.user.click(dialog, 50, 18)
            self.user.press("Return")
            self.user.wait_gone(dialog)

            def queue_filled_or_question():
                if self.app.other_windows(CONFIRM):
                    return "question"
                if self.app.other_windows(".*"):
                    return None  # a window over the queue hides its rows
                return "filled" if probes.ink(self.app.look().crop(2, 210 + 4 * 45, 466, 40)) > 300 else None

            seen = wait.until(queue_filled_or_question, 20, "the queue filled from the playlist")
            if seen == "question":
                # "Save changes to the playlist?" about the emptied queue: No
                # (the box's right button) keeps the file as it was.
                box = self.app.wait_dialog(CONFIRM)
                _, _, w, h = self.user.geometry(box)
                self.app.wait_drawn(box, (0, h - 40, w, 30), "the box's buttons")
                self.user.click(box, w // 2 + 42, h - 25)
                wait.until(lambda: probes.ink(self.app.look().crop(2, 210 + 4 * 45, 466, 40)) > 300, 20,
                           "the queue filled from the playlist")
            again = self.app.close_every("Open playlist")
            s.check(again == 0, "the playlist picker opened again %d time(s) after it was accepted" % again)
            s.check(self.app.close_every("Save playlist") == 0, "no save dialog")
            s.check(open(self.playlist, "rb").read() == self.playlist_bytes,
                    "the playlist file changed when it was opened")

    # ---- the radio ------------------------------------------------------------------------------------

    def radio_offline(self):
        with self.step("the radio page offline: a station does not play, and nothing hangs") as s:
            self.app.focus()
            self.app.press_and_see(STATION_LIST)
            self.user.click(self.app.main, 190, 150)
            self.app.press_and_see("Return")
            tries = self.program.stderr().count(STREAM_TRY)
            self.user.press(PLAY)
            # The program tries the station's streams (none can be reached:
            # its stderr says so), says that the station could not be played
            # (a box titled as the window) and clears the header again.
            wait.until(lambda: self.program.stderr().count(STREAM_TRY) > tries, 40, "the station's streams tried")
            box = wait.until(lambda: (self.app.other_windows(self.app.title()) or [None])[0], 40,
                             "the message that the station could not be played")
            self.user.focus(box)
            self.user.press("Return")
            self.user.wait_gone(box)
            wait.holds(lambda: probes.ink(self.song_title()) == 0, 40, 1.5, "the header empty again")
            s.check(self.sink() < SILENT, "silence on the sink")
            self.user.press(ALBUM_GRID)
            wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB), 15,
                       "the album grid, at once")

    # ---- every Ctrl key of the menus --------------------------------------------------------------------

    # (where, its key, the key the user leaves the window with): Escape
    # cancels a dialog without changing anything; Return accepts a message;
    # None: the command opens no window (a check shows its progress in the
    # footer; "Open location" hands the folder to the desktop's file manager,
    # which this desktop has not).
    CTRL_KEYS = [
        ("album grid", ALBUM_GRID, [
            ("ctrl+a", "Escape"), ("ctrl+b", "Escape"), ("ctrl+c", "Escape"), ("ctrl+d", "Escape"),
            ("ctrl+e", "Escape"), ("ctrl+f", "Escape"), ("ctrl+l", None), ("ctrl+m", "Escape"),
            ("ctrl+n", "Escape"), ("ctrl+o", "Escape"), ("ctrl+q", "Escape"), ("ctrl+v", None),
            ("ctrl+w", "Escape")]),
        ("album's songs", None, [
            ("ctrl+b", "Escape"), ("ctrl+d", "Escape"), ("ctrl+e", "Escape"), ("ctrl+i", "Escape"),
            ("ctrl+m", "Escape"), ("ctrl+o", None), ("ctrl+q", "Escape"), ("ctrl+u", None),
            ("ctrl+v", "Escape"), ("ctrl+w", "Escape"), ("ctrl+F10", "Escape")]),
        ("station list", STATION_LIST, [("ctrl+c", None), ("ctrl+f", "Escape")]),
        ("play queue", PLAY_QUEUE, [("ctrl+d", "Escape")]),
    ]

    def ctrl_keys(self):
        for where, view_key, keys in self.CTRL_KEYS:
            with self.step("go to the %s" % where, essential=True):
                self.app.focus()
                if view_key == ALBUM_GRID:
                    self.app.show_album_grid()
                elif view_key:
                    self.app.press_and_see(view_key)
                else:
                    self.app.show_album_grid()
                    self.app.press_and_see("Return")
            for key, leave in keys:
                name = "Ctrl+%s in the %s runs its command once" % (key[len("ctrl+"):].upper(), where)
                with self.step(name) as s:
                    strays = self.app.close_strays()
                    s.require(not strays, "windows left open before the key: %s" % strays)
                    self.app.focus()
                    self.user.press(key)
                    if leave is None:
                        self.app.settle()
                        s.check(self.app.dialog_stays_closed(".*", quiet=1.0),
                                "no window opens: %s" % self.app.close_strays())
                        continue
                    window = wait.until(self.new_window, 15, "a window the command opens")
                    title = self.user.window_title(window)
                    print("   opened: %s" % title)
                    self.user.focus(window)
                    # The user looks at the window before leaving it.
                    _, _, w, h = self.user.geometry(window)
                    self.app.wait_drawn(window, (0, 0, w, h), "the window drawn", 30)
                    self.user.press(leave)
                    self.user.wait_gone(window)
                    again = self.app.close_every(title)
                    s.check(again == 0, '"%s" opened again %d time(s) after it was closed' % (title, again))

    def new_window(self):
        out = self.user.xdotool("search", "--onlyvisible", "--name", ".")
        others = [w for w in (out.split() if out else []) if w != self.app.main]
        return others[0] if others else None

    # ---- lyrics of the song playing ---------------------------------------------------------------------

    def lyrics_of_playing_song(self):
        files = [x.file for a in self.albums for x in a.songs]
        with self.step("lyrics of the song playing (Ctrl+L): the sites' hits, a page's lyrics, Select shows them") as s:
            self.app.focus()
            # The play queue shows already (the keys' last stop).
            self.user.press(PLAY_QUEUE)
            self.app.settle()
            self.user.press(PLAY)
            wait.until(lambda: self.sink() > AUDIBLE, 30, "sound on the sink")
            before = {f: hashlib.sha256(open(f, "rb").read()).hexdigest() for f in files}
            queue = self.app.part(self.app.look(), self.app.LEFT_COLUMN)
            asked = len(self.lyrics.requests())
            self.user.press("ctrl+l")
            dialog = self.app.wait_dialog("Get song lyrics", 30)
            # Both sites are searched while the dialog opens.
            wait.until(lambda: any(r.startswith("/custom?") for r in self.lyrics.requests()[asked:]), 30,
                       "the second site searched")
            search = [r for r in self.lyrics.requests()[asked:] if r.startswith("/search.php?")]
            s.check(len(search) == 1, "the first site searched once: %s" % search)
            self.app.settle(5)
            self.user.focus(dialog)
            # The first hit, the list's top row.
            self.app.wait_drawn(dialog, (10, 24, 300, 18), "the first hit listed")
            self.user.click(dialog, 60, 33)
            wait.until(lambda: any(r.startswith("/display/") for r in self.lyrics.requests()[asked:]), 20,
                       "the hit's page fetched")
            wait.holds(lambda: probes.ink(self.user.look_at(dialog).crop(12, 190, 440, 40)) > 150, 10, 0.5,
                       "the lyrics in the dialog's box")
            self.user.look_at(dialog, "lyrics-dialog")
            # Escape is "Select": the lyrics show in the queue's place.
            self.user.press("Escape")
            self.user.wait_gone(dialog)
            wait.until(lambda: self.app.part(self.app.look(), self.app.LEFT_COLUMN).differs(queue) > 0.01, 15,
                       "the lyrics in the queue's place")
            self.app.look("lyrics-panel")
            # "Remove lyrics" is on: the dialog offers no Save, and no file changes.
            after = {f: hashlib.sha256(open(f, "rb").read()).hexdigest() for f in files}
            s.check(after == before, "every song file as it was: %s" % [f for f in files if after[f] != before[f]])
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())
            # Stop (pause, then stop) for the steps after.
            self.user.press(STOP_OR_PAUSE)
            wait.until(lambda: self.sink() < SILENT, 15, "silence on the sink")
            self.user.press(STOP_OR_PAUSE)
            self.app.settle()

    # ---- editing a song's tags ---------------------------------------------------------------------------

    EDITED_TITLE = "Walked Title"

    def edit_song_title(self):
        album = next(a for a in self.albums if a.cover)
        song = album.songs[0]
        with self.step("edit a song's title (Ctrl+E, type, Save): the file holds it") as s:
            self.app.show_album_grid()
            x, y = wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB), 20, "the album grid")
            self.user.click(self.app.main, x, y)
            self.app.press_and_see("Return")
            # The album's first song, the top row of its list.
            self.user.click(self.app.main, 120, 230)
            self.app.settle()
            self.user.press("ctrl+e")
            editor = self.app.wait_dialog("Edit TAG properties", 20)
            self.user.focus(editor)
            # The title field: the third of the editor's top lines (album,
            # artist, title) for an album of one artist.
            self.app.wait_drawn(editor, (150, 68, 300, 22), "the editor's title field")
            self.user.click(editor, 270, 79)
            self.user.press("ctrl+a")
            self.user.type(self.EDITED_TITLE)
            self.user.look_at(editor, "tag-editor")
            self.user.press("Return")
            self.user.wait_gone(editor)

            def title_in_file():
                try:
                    return ID3(song.file).get("TIT2").text[0]
                except Exception:
                    return None

            try:
                wait.until(lambda: title_in_file() == self.EDITED_TITLE, 20, "the new title in the file")
            except wait.Timeout:
                s.check(False, "the file's title: %r" % title_in_file())
            others = [ID3(x.file).get("TIT2").text[0] for x in album.songs[1:]]
            s.check(others == [x.title for x in album.songs[1:]], "the other songs keep their titles: %s" % others)

            def row_title():
                rows = self.app.library_rows("SELECT title FROM songs NOT INDEXED WHERE filename = '%s' "
                                             "COLLATE BINARY;" % song.file.replace("'", "''"))
                return [list(r) for r in rows]

            # The row follows the file once the command has finished with the song.
            try:
                wait.until(lambda: row_title() == [[self.EDITED_TITLE]], 20, "the new title in the song row")
            except wait.Timeout:
                s.check(False, "the song row's title: %s" % row_title())
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    # ---- an album's picture --------------------------------------------------------------------------------

    PASTED_RGB = (40, 170, 60)

    def paste_album_picture(self):
        album = self.albums[2]  # it has no picture of its own
        front = os.path.join(self.music, album.folder, album.album + " - front.jpg")
        picture = os.path.join(os.path.dirname(self.music), "pasted.png")
        with self.step("paste a picture for an album (right click on its picture, Paste from clipboard): "
                       "the grid shows it") as s:
            songs.run(["convert", "-size", "200x200", "xc:rgb(%d,%d,%d)" % self.PASTED_RGB, picture])
            # xclip stays in the background and serves the clipboard until the display ends.
            subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", picture],
                           env=self.user.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=True)
            self.app.show_album_grid()
            x, y = self.cover_in_grid
            wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB) == (x, y), 20, "the album grid")
            s.require(not probes.find_colour(self.app.look(), self.PASTED_RGB), "the pasted colour is new to the grid")
            # The grid is in album order: this album's panel is two panels (94 pixels each) above
            # the cover's.
            self.user.click(self.app.main, x, y - 2 * 94)
            self.app.press_and_see("Return")
            # The album's picture pane: right of its songs.
            _, _, w, _ = self.app.geometry()
            self.user.click(self.app.main, w - w // 4, 320, button=3)
            self.app.settle()
            self.user.look("album-picture-menu")
            # Without a picture of its own the menu offers Paste first.
            self.user.press("Down", "Return")
            try:
                wait.until(lambda: os.path.exists(front), 20, "the pasted picture in the album's folder")
            except wait.Timeout:
                s.check(False, "the album's folder holds: %s" % os.listdir(os.path.dirname(front)))
                return
            self.user.look_at(self.app.main, "album-picture-pasted")
            # The album's page shows the pasted picture too: the grid first.
            self.app.show_album_grid()
            try:
                wait.until(lambda: probes.find_colour(self.app.part(self.app.look(), self.app.LEFT_COLUMN),
                                                      self.PASTED_RGB), 20, "the pasted picture in the grid")
            except wait.Timeout:
                s.check(False, "the grid does not show the pasted picture")
            rows = self.app.library_rows("SELECT length(image) > 0 FROM master NOT INDEXED WHERE album = '%s' "
                                         "COLLATE BINARY;" % album.album.replace("'", "''"))
            s.check([list(r) for r in rows] == [["1"]], "the album row holds a thumbnail: %s" % rows)
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    def browse_album_picture(self):
        album = self.albums[3]  # it has no picture of its own
        folder = os.path.join(self.music, album.folder)
        with self.step("pick an album's picture from the web (Ctrl+I, click the first result, Select): "
                       "the grid shows it") as s:
            self.app.show_album_grid()
            x, y = self.cover_in_grid
            wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB) == (x, y), 20, "the album grid")
            s.require(not probes.find_colour(self.app.look(), FIRST_RGB), "the result's colour is new to the grid")
            # The grid is in album order: this album's panel is the top one, three panels above the cover.
            self.user.click(self.app.main, x, y - 3 * 94)
            self.app.press_and_see("Return")
            asked = len(self.pictures.requests())
            self.user.press("ctrl+i")
            picker = self.app.wait_dialog("Select album art", 30)
            self.user.focus(picker)
            first = wait.until(lambda: probes.find_colour(self.user.look_at(picker), FIRST_RGB), 30,
                               "the first result's picture in the picker")
            self.user.look_at(picker, "album-art-picker")
            searched = [r for r in self.pictures.requests()[asked:] if r.startswith("/search?")]
            s.check(len(searched) == 1, "one result page fetched from the loopback service: %s" % searched)
            _, _, w, h = self.user.geometry(picker)
            s.check(first[0] < w // 4 and first[1] < h // 2, "the first result in the top left slot: %s" % (first,))
            self.user.click(picker, *first)
            # Select: the left of the two buttons at the bottom right.
            self.app.wait_drawn(picker, (w - 220, h - 40, 210, 30), "the picker's buttons")
            self.user.click(picker, w - 138, h - 25)
            self.user.wait_gone(picker)

            def placed():
                return [n for n in os.listdir(folder) if n.startswith(album.album + " - front.")]

            try:
                names = wait.until(placed, 20, "the picked picture in the album's folder")
            except wait.Timeout:
                s.check(False, "the album's folder holds: %s" % os.listdir(folder))
                return
            s.check(names == [album.album + " - front.jpg"], "the front picture's name: %s" % names)
            self.user.look_at(self.app.main, "album-art-browsed")
            self.app.show_album_grid()
            try:
                wait.until(lambda: probes.find_colour(self.app.look(), FIRST_RGB), 20, "the picked picture in the grid")
            except wait.Timeout:
                s.check(False, "the grid does not show the picked picture")
            self.user.look_at(self.app.main, "album-art-browsed-grid")
            rows = self.app.library_rows("SELECT length(image) > 0 FROM master NOT INDEXED WHERE album = '%s' "
                                         "COLLATE BINARY;" % album.album.replace("'", "''"))
            s.check([list(r) for r in rows] == [["1"]], "the album row holds a thumbnail: %s" % rows)
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    # ---- deleting and organizing songs -------------------------------------------------------------------

    def open_cyrillic_album(self):
        """The album grid with the Cyrillic album (above the one with the cover) current."""
        self.app.show_album_grid()
        # The grid itself, not the songs page's big cover before it.
        x, y = self.cover_in_grid
        wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB) == (x, y), 20, "the album grid")
        self.user.click(self.app.main, x, y - 67)
        self.app.settle()

    def song_rows(self, album):
        rows = self.app.library_rows("SELECT filename FROM songs NOT INDEXED WHERE album = '%s' COLLATE BINARY "
                                     "ORDER BY filename COLLATE BINARY;" % album.album.replace("'", "''"))
        return [r[0] for r in rows]

    def delete_song_with_file(self):
        album = self.albums[1]
        song, other = album.songs[0], album.songs[1]
        with self.step("delete a song with its file (Delete, Yes): the file and its row go, the other song stays") as s:
            self.open_cyrillic_album()
            self.app.press_and_see("Return")
            # The album's first song, the top row of its list.
            self.user.click(self.app.main, 120, 230)
            self.app.settle()
            self.user.press("Delete")
            box = self.app.wait_dialog(CONFIRM, 20)
            self.user.look_at(box, "delete-songs-question")
            # "Also delete files from harddisk?": Yes, the left of three buttons.
            _, _, w, h = self.user.geometry(box)
            self.app.wait_drawn(box, (0, h - 40, w, 30), "the box's buttons")
            self.user.click(box, w // 2 - 84, h - 25)
            self.user.wait_gone(box)
            try:
                wait.until(lambda: not os.path.exists(song.file), 20, "the song's file gone")
            except wait.Timeout:
                s.check(False, "the song's file is still there")
            s.check(os.path.exists(other.file), "the other song's file stays")
            try:
                wait.until(lambda: self.song_rows(album) == [other.file], 20, "the song's row gone")
            except wait.Timeout:
                s.check(False, "the album's rows: %s" % self.song_rows(album))
            s.check(os.path.isdir(os.path.dirname(other.file)), "the album's folder stays with its other song")
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    def organize_album(self):
        album = self.albums[1]
        song = album.songs[1]
        root = os.path.join(os.path.dirname(self.music), "Sorted Music")
        os.makedirs(root, exist_ok=True)
        with open(song.file, "rb") as f:
            before = hashlib.sha256(f.read()).hexdigest()
        old_folder = os.path.dirname(song.file)
        with self.step("organize an album into a new layout (Ctrl+Q, type the root, Enter): its file moves there") as s:
            self.open_cyrillic_album()
            self.user.press("ctrl+q")
            picker = self.app.wait_dialog("Select folder", 20)
            self.user.focus(picker)
            # The picker's "Directory" field has the focus.
            self.user.type(root)
            self.user.look_at(picker, "organize-root")
            self.user.press("Return")
            self.user.wait_gone(picker)

            def moved():
                found = [os.path.join(d, n) for d, _, names in os.walk(root) for n in names if n.endswith(".flac")]
                return found if found and not os.path.exists(song.file) else None

            try:
                files = wait.until(moved, 30, "the song under the root")
            except wait.Timeout:
                s.check(False, "below the root: %s" % [os.path.join(d, n) for d, _, ns in os.walk(root) for n in ns])
                return
            s.check(len(files) == 1, "one song moved: %s" % files)
            with open(files[0], "rb") as f:
                s.check(hashlib.sha256(f.read()).hexdigest() == before, "the song's bytes are whole")
            real_root = os.path.realpath(root) + os.sep
            s.check(os.path.realpath(files[0]).startswith(real_root), "the song lies under the root: %s" % files[0])
            # "Remove songs from database after organize" is on at first: the moved song leaves the library.
            try:
                wait.until(lambda: not self.song_rows(album), 20, "the moved song's row gone")
            except wait.Timeout:
                s.check(False, "the album's rows: %s" % self.song_rows(album))
            try:
                wait.until(lambda: not os.path.exists(old_folder), 20, "the emptied old folder in the Trash")
            except wait.Timeout:
                s.check(False, "the old folder holds: %s" % os.listdir(old_folder))
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    # ---- the CDDB look-up ---------------------------------------------------------------------------------

    def cddb_lookup(self):
        album = next(a for a in self.albums if a.cover)
        with self.step("look an album up on the CDDB server (Ctrl+W, Select): its songs take the entry's titles") as s:
            # A song was chosen in another album first: the look-up still asks
            # for every song of the album it is made for.
            self.app.show_album_grid()
            x, y = wait.until(lambda: probes.find_colour(self.app.look(), self.PASTED_RGB), 20, "the other album")
            self.user.click(self.app.main, x, y)
            self.app.press_and_see("Return")
            self.user.click(self.app.main, 120, 276)  # its second song
            self.app.settle()
            self.app.show_album_grid()
            x, y = wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB), 20, "the album grid")
            self.user.click(self.app.main, x, y)
            self.app.settle()
            asked = len(self.cddb.commands())
            self.user.press("ctrl+w")
            dialog = self.app.wait_dialog("Get CDDB data from internet", 60)
            # The query read its first match at once: the dialog shows that read.
            wait.until(lambda: sum(c.startswith("cddb read") for c in self.cddb.commands()[asked:]) >= 1, 20,
                       "the match read")
            self.app.settle(5)
            self.user.focus(dialog)
            self.user.look_at(dialog, "cddb-matches")
            self.user.press("Return")
            self.user.wait_gone(dialog)
            reads = [c for c in self.cddb.commands()[asked:] if c.startswith("cddb read")]
            s.check(len(reads) == 1, "the match read once: %s" % reads)
            query = self.cddb.commands()[asked]
            s.check(query.startswith("cddb query "), "a disc query first: %s" % self.cddb.commands()[asked:])
            # "cddb query <disc id> <tracks> <offsets>... <seconds>"
            words = query.split()
            s.check(len(words) > 3 and words[3] == str(len(album.songs)),
                    "the query names the album's %d songs: %s" % (len(album.songs), query))

            def titles():
                try:
                    return [ID3(x.file).get("TIT2").text[0] for x in album.songs]
                except Exception:
                    return None

            try:
                wait.until(lambda: titles() == self.cddb.titles, 30, "the entry's titles in the files")
            except wait.Timeout:
                s.check(False, "the files' titles: %s" % titles())
            tracks = [str(ID3(x.file).get("TRCK")) for x in album.songs]
            s.check(tracks == ["%02d/%02d" % (n, len(album.songs)) for n in range(1, len(album.songs) + 1)],
                    "the track numbers: %s" % tracks)

            def row_titles():
                names = ", ".join("'%s'" % x.file.replace("'", "''") for x in album.songs)
                rows = self.app.library_rows("SELECT title FROM songs NOT INDEXED WHERE filename COLLATE BINARY IN (%s) "
                                             "ORDER BY track COLLATE BINARY;" % names)
                return [list(r)[0] for r in rows]

            try:
                wait.until(lambda: row_titles() == self.cddb.titles, 20, "the entry's titles in the song rows")
            except wait.Timeout:
                s.check(False, "the song rows' titles: %s" % row_titles())
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    # ---- ripping a CD ------------------------------------------------------------------------------------

    def rip_cd_image(self):
        with self.step("rip the CD image to FLAC (Ctrl+R, flac, Rip): its tracks join the library") as s:
            self.app.show_album_grid()
            before = set(glob.glob(os.path.join(self.music, "**", "*.flac"), recursive=True))
            self.user.press("ctrl+r")
            # The encoder table shows its built-in rows on the first use of
            # either of its dialogs; the convert step above may have been it.
            first = wait.until(lambda: "table" if self.app.other_windows("Encoder settings") else
                               ("rip" if self.app.other_windows("Rip songs") else None), 60,
                               'the encoder table or "Rip songs"')
            if first == "table":
                table = self.app.wait_dialog("Encoder settings")
                self.user.look_at(table, "rip-encoder-settings")
                self.user.focus(table)
                self.user.press("Escape")
                self.user.wait_gone(table)
            dialog = self.app.wait_dialog("Rip songs", 60)
            self.app.settle(5)
            self.user.focus(dialog)
            # The encoder choice is the sixth control; flac is its first entry.
            self.user.press("Tab", "Tab", "Tab", "Tab", "Tab", "Home")
            self.user.look_at(dialog, "rip-songs")
            self.user.press("Return")
            # A target folder that exists already asks first; the files there stay.
            try:
                options = wait.until(lambda: self.app.other_windows("Select option") or
                                     (not self.app.other_windows("Rip songs") and ["gone"]), 60, "the rip under way")
                if options != ["gone"]:
                    self.user.focus(options[0])
                    self.user.press("Return")
            except wait.Timeout:
                pass
            self.user.wait_gone(dialog, 120)
            ripped = sorted(set(glob.glob(os.path.join(self.music, "**", "*.flac"), recursive=True)) - before)
            s.check(len(ripped) == 2, "two new FLAC files: %s" % ripped)
            for n, path in enumerate(ripped):
                pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"],
                                     stdout=subprocess.PIPE).stdout
                s.check(hashlib.md5(pcm).hexdigest() == self.disc.md5(n), "track %d whole in %s" % (n + 1, path))
            names = ", ".join("'%s'" % p.replace("'", "''") for p in ripped)
            try:
                wait.until(lambda: len(self.app.library_rows(
                    "SELECT filename FROM songs NOT INDEXED WHERE filename COLLATE BINARY IN (%s);" % (names or "''")))
                    == len(ripped) and ripped, 20, "the ripped songs in the library")
            except wait.Timeout:
                s.check(False, "the ripped songs' rows")
    # ---- burning an album's two songs into the image drive ----------------------------------------------

    def burn_two_songs(self):
        album = self.albums[2]  # two Ogg songs, its panel shows the pasted picture
        cue = self.program.extra_env["ORBELANTO_BURN_IMAGE"]
        with self.step("burn an album's two songs to disc (Ctrl+B, Burn, Ok): the image drive holds them") as s:
            self.app.show_album_grid()
            x, y = wait.until(lambda: probes.find_colour(self.app.look(), self.PASTED_RGB), 20, "the album's panel")
            self.user.click(self.app.main, x, y)
            self.app.settle()
            self.user.press("ctrl+b")
            dialog = self.app.wait_dialog("Burn songs to disc", 60)
            # The Ogg songs are decoded to WAV as they are added, row by row.
            wait.until(lambda: probes.ink(self.user.look_at(dialog).crop(14, 62, 360, 30)) > 100, 60,
                       "the album's two songs listed")
            self.user.look_at(dialog, "burn-songs")
            _, _, w, h = self.user.geometry(dialog)
            self.app.wait_drawn(dialog, (10, h - 40, 150, 30), "the dialog's buttons")
            self.user.click(dialog, 50, h - 24)  # "Burn", bottom left
            # "Preparing disc for audio..." shows in the dialog while it burns.
            self.user.look_at(dialog, "burn-burning")
            # Two 30-second songs at the first speed (4x): about 15 seconds.
            wait.until(lambda: burn.cue_and_bin(cue), 120, "the image written")
            self.user.wait_gone(dialog, 60)
            # The end is told in a box titled as the window, answered with Return.
            box = self.app.wait_dialog(self.app.message_title(), 60)
            self.user.look_at(box, "burn-done")
            self.user.press("Return")
            self.user.wait_gone(box)
            starts = burn.image_tracks(cue)
            s.check(len(starts) == 2, "cd-info lists two audio tracks: %s" % starts)
            for track, song in enumerate(album.songs, start=1):
                got = burn.track_pcm(cue, track, cue + ".track%d.raw" % track)
                reference = burn.decoded_pcm(song.file)
                s.check(len(got) == burn.padded(reference),
                        "track %d holds the song's %d bytes padded to sectors: %d" % (track, len(reference), len(got)))
                snr = burn.snr_db(got, reference)
                s.check(snr > 30, "track %d sounds as the song does (SNR %.1f dB)" % (track, snr))
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    # ---- closing while playing, and the next start ------------------------------------------------------

    def convert_song(self):
        album = next(a for a in self.albums if a.cover)
        song = album.songs[0]
        before = hashlib.sha256(open(song.file, "rb").read()).hexdigest()
        made = os.path.splitext(song.file)[0] + " [1].mp3"
        with self.step("convert a song (Ctrl+V, Settings, Escape, Return, Select): a new MP3 beside it joins the "
                       "library, the song stays") as s:
            self.app.show_album_grid()
            x, y = wait.until(lambda: probes.find_colour(self.app.look(), songs.COVER_RGB), 20, "the album grid")
            self.user.click(self.app.main, x, y)
            self.app.settle()
            self.app.press_and_see("Return")
            # The album's first song, the top row of its list.
            self.user.click(self.app.main, 120, 230)
            self.app.settle()
            self.user.press("ctrl+v")
            dialog = self.app.wait_dialog("Convert songs", 20)
            self.user.look_at(dialog, "convert-songs")
            # "Settings", the bottom left button: the encoder table, stored on first use.
            _, _, w, h = self.user.geometry(dialog)
            self.app.wait_drawn(dialog, (10, h - 40, 150, 30), "the dialog's buttons")
            self.user.click(dialog, 50, h - 24)
            table = self.app.wait_dialog("Encoder settings", 20)
            self.user.look_at(table, "encoder-settings")
            self.user.press("Escape")
            self.user.wait_gone(table)
            # The stored choice is the table's second row, mp3; Return converts.
            self.user.focus(dialog)
            self.user.press("Return")
            options = self.app.wait_dialog("Select option", 20)
            self.user.look_at(options, "convert-options")
            self.user.press("Return")  # "Create in same folder and leave existing files"
            self.user.wait_gone(options)
            try:
                self.user.wait_gone(dialog)
            except Exception:
                s.check(False, "the dialog stays open: %s" % self.app.close_strays())
                return
            s.check(os.path.exists(made), "the new file: %s" % sorted(os.listdir(os.path.dirname(song.file))))
            s.check(hashlib.sha256(open(song.file, "rb").read()).hexdigest() == before, "the song is untouched")
            rows = self.app.library_rows("SELECT count(*) FROM songs NOT INDEXED WHERE filename = '%s' COLLATE BINARY;"
                                         % made.replace("'", "''"))
            s.check(rows and str(rows[0][0]) == "1", "the new file's row: %s" % rows)
            s.check(not self.app.other_windows(".*"), "no window left open: %s" % self.app.close_strays())

    def close_while_playing(self):
        with self.step("close the window while a song plays", essential=True) as s:
            self.app.focus()
            self.user.press(PLAY_QUEUE)
            self.user.press(PLAY)
            wait.until(lambda: self.sink() > AUDIBLE, 20, "sound on the sink")
            # The user moves the window first: its place is what the next start restores.
            self.user.xdotool("windowmove", self.app.main, "60", "40")
            wait.until(lambda: self.app.geometry()[:2] == (60, 40), 10, "the window moved")
            wait.until(lambda: self.app.settings("Settings", "FormLeft") == "60"
                       and self.app.settings("Settings", "FormTop") == "40", 15, "the new place stored")
            self.user.press("alt+F4")  # the window manager's close
            ended = self.program.wait_end(60)
            if not ended:
                box = self.app.other_windows(CONFIRM)
                s.check(not box, "no question stands in the way of the close")
            s.require(ended, "the program ended")
            s.check(self.program.proc.returncode == 0, "exit status %s" % self.program.proc.returncode)
            s.check(self.sink() < SILENT, "silence once it ended")

    def second_start(self):
        with self.step("a second start opens the same library at the same place") as s:
            library = self.app.library_file()
            self.program.start()
            self.app.wait_main_window(120)
            s.check(not self.app.other_windows("Create new library") and not self.app.other_windows("Select folder"),
                    "no dialog on a second start")
            s.check(self.app.title() == "Orbelanto - " + os.path.basename(library)[:-4],
                    "the title names the library: %s" % self.app.title())
            s.check(self.app.geometry()[:2] == (60, 40), "the window at its place: %s" % (self.app.geometry(),))
            self.app.focus()
            self.user.press(ALBUM_GRID)
            # The top album is the one whose picture the walk picked from the web.
            wait.until(lambda: probes.find_colour(self.app.look(), FIRST_RGB), 30, "the albums in the grid")

        look.look_kept(self)

        with self.step("the album grid shows the stored panel layout") as s:
            # One column of two rows: each panel spans the page and is half
            # its height, so the album pictures are large (built in: 84 pixels).
            box = cover_box(self.app.look("panel_layout"))
            s.check(box is not None and box[2] - box[0] > 150 and box[3] - box[1] > 150,
                    "large album pictures: %s" % (box,))

        sound_output.headphones_kept(self)

        with self.step("close it again") as s:
            self.app.focus()
            self.user.press("alt+F4")
            s.require(self.program.wait_end(60), "the program ended")
            s.check(self.program.proc.returncode == 0, "exit status %s" % self.program.proc.returncode)
            stored = {k: self.app.settings("Library", k) for k in PANEL_LAYOUT}
            s.check(stored == PANEL_LAYOUT, "the panel layout stays stored: %s" % stored)


def cover_box(picture, colour=FIRST_RGB):
    """The box (left, top, right, bottom) of an album picture's colour (the top
    album's) in the album grid's part of the picture (below the header and the
    tabs), or None."""
    xs, ys = [], []
    rgb, w = picture.rgb, picture.width
    start = (HEADER_HEIGHT + 30) * w * 3
    for i in range(start, len(rgb), 3 * 2):
        if probes.near((rgb[i], rgb[i + 1], rgb[i + 2]), colour):
            xs.append((i // 3) % w)
            ys.append((i // 3) // w)
    if len(xs) < 200:
        return None
    return (min(xs), min(ys), max(xs), max(ys))


if __name__ == "__main__":
    sys.exit(main())
