"""A station of the user's own that plays (a loopback stream), started from
the station list and then played again from the playing station's page:
the "Playlist" tab shows the playing station's page the first time, and
the web pane of what plays once the station was started from its page."""

import os

from walk import probes, wait
from walk.orbelanto import ALBUM_GRID, PLAY, STATION_LIST, STOP_OR_PAUSE
from walk.probes import AUDIBLE, SILENT
from walk.station_stream import StationStream

# First in the list by its name: the top left panel.
NAME = "Aaa Loopback FM"


def station_band(picture):
    """True when the page under the tabs begins with the playing station's
    band (its name on grey); the web pane is a page (white here) from the
    tabs down."""
    band = picture.crop(20, 130, 800, 60)
    return band.count(lambda p: not probes.near(p, (255, 255, 255), 30)) > band.width * band.height // 2


def playlist_tab(walk, name):
    """The Playlist tab clicked, its page once drawn."""
    app, user = walk.app, walk.user
    user.click(app.main, *app.TABS["Playlist"])
    wait.until(lambda: app.tab_shown("Playlist"), 20, "the Playlist tab's page")
    app.settle()
    return app.look(name)


def play_station_from_its_page(walk):
    app, user = walk.app, walk.user
    stream = StationStream(os.path.dirname(walk.music))
    try:
        with walk.step("a station of one's own (Alt+N in the station list: its name and address, Save) plays "
                       "(a click on it, F7)") as s:
            app.focus()
            app.press_and_see(STATION_LIST)
            user.press("alt+n")
            editor = app.wait_dialog("Edit radiostation")
            # The name field, the editor's top line, has the focus; the play
            # address is four lines down (country, city, web page, play URL).
            app.wait_drawn(editor, (100, 6, 470, 28), "the editor's name field")
            user.type(NAME)
            user.press("Tab", "Tab", "Tab", "Tab")
            user.type(stream.url)
            user.look_at(editor, "station-editor")
            user.press("Return")
            user.wait_gone(editor)
            app.settle()
            user.click(app.main, 190, 150)
            app.settle()
            user.press(PLAY)
            try:
                wait.until(lambda: stream.listeners() > 0, 30, "the station's stream asked for")
                wait.until(lambda: walk.sink() > AUDIBLE, 30, "sound on the sink")
            except wait.Timeout as e:
                s.require(False, "%s (windows left: %s)" % (e, app.close_strays()))

        with walk.step("played again from the playing station's page (F7 there): the Playlist tab shows the web "
                       "pane of what plays, no longer the station's page") as s:
            s.require(station_band(playlist_tab(walk, "playing-station-page")),
                      "started from the station list: the Playlist tab shows the playing station's page")
            listened = stream.listeners()
            user.press(PLAY)
            try:
                wait.until(lambda: stream.listeners() > listened, 30, "the station's stream asked for again")
                wait.until(lambda: walk.sink() > AUDIBLE, 30, "sound on the sink")
            except wait.Timeout as e:
                s.require(False, str(e))
            app.press_and_see(ALBUM_GRID)
            s.check(not station_band(playlist_tab(walk, "playing-web-pane")),
                    "the Playlist tab shows the playing station's page again, not the web pane")
    finally:
        user.press(STOP_OR_PAUSE)
        stream.stop()
        try:
            wait.until(lambda: walk.sink() < SILENT, 15, "silence on the sink")
        except wait.Timeout:
            pass
