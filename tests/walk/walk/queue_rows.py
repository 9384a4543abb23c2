"""The play queue follows a tag edit: a song of the album with the cover
(queued from the walk's playlist, its songs first) gets a new title in the
tag editor, and its queue row shows it at once, as the queue file holds it."""

from walk import probes, songs, wait
from walk.orbelanto import PLAY_QUEUE

TITLE = "Queued Title"


def queue_row(app, index):
    # The queue's rows, 45 pixels each under the tabs; their left part, the
    # song's lines (the mark of the playing song stands at the right).
    return app.look().crop(2, 210 + index * 45, 380, 40)


def show_queue(walk):
    """The queue's page with its rows: "Show playlist" (the first of the
    buttons at the right end of the page's header) brings them back where
    the lyrics of the song playing stand in their place."""
    app = walk.app
    app.focus()
    app.user.press(PLAY_QUEUE)
    wait.until(lambda: app.tab_shown("Playlist"), 20, "the play queue's page")
    app.settle()
    _, _, w, _ = app.geometry()
    app.user.click(app.main, w - 25 - 4 * 32, 178)
    wait.until(lambda: probes.ink(queue_row(app, 1)) > 300, 20, "the queue's rows")
    app.settle()


def queued_titles(walk, song):
    rows = probes.snapshot_query(walk.program.queue_file(),
                                 "SELECT title FROM playlist NOT INDEXED WHERE filename = '%s' COLLATE BINARY;"
                                 % song.file.replace("'", "''"))
    return [r[0] for r in rows]


def queue_row_follows_title_edit(walk):
    app, user = walk.app, walk.user
    album = next(a for a in walk.albums if a.cover)
    song = album.songs[1]
    with walk.step("edit the title of a queued song (Ctrl+E on the album's page): its queue row shows the new "
                   "title") as s:
        show_queue(walk)
        s.require(queued_titles(walk, song) == [song.title], "the song queued once: %s" % queued_titles(walk, song))
        # The playlist's songs in its order: the album's songs first.
        before = [queue_row(app, i) for i in range(3)]
        s.require(probes.ink(before[1]) > 300, "the song's row in the queue")

        app.show_album_grid()
        x, y = wait.until(lambda: probes.find_colour(app.look(), songs.COVER_RGB), 20, "the album grid")
        user.click(app.main, x, y)
        app.press_and_see("Return")
        # The album's second song, the second row of its list.
        user.click(app.main, 120, 276)
        app.settle()
        user.press("ctrl+e")
        editor = app.wait_dialog("Edit TAG properties", 20)
        user.focus(editor)
        # The title field: the third of the editor's top lines.
        app.wait_drawn(editor, (150, 68, 300, 22), "the editor's title field")
        user.click(editor, 270, 79)
        user.press("ctrl+a")
        user.type(TITLE)
        user.press("Return")
        user.wait_gone(editor)
        try:
            wait.until(lambda: queued_titles(walk, song) == [TITLE], 20, "the new title in the queue file")
        except wait.Timeout:
            s.check(False, "the queue file's title: %s" % queued_titles(walk, song))

        show_queue(walk)
        after = [queue_row(app, i) for i in range(3)]
        user.look_at(app.main, "queue-after-tag-edit")
        s.check(after[1].differs(before[1]) > 0.005, "the song's queue row shows the old title")
        s.check(after[0].differs(before[0]) < 0.005 and after[2].differs(before[2]) < 0.005,
                "the other songs' rows changed")
        s.check(not app.other_windows(".*"), "no window left open: %s" % app.close_strays())
