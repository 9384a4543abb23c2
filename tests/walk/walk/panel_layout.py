"""The album grid's panel layout set on the library panels page: "Fixed
columns, rows drawing" on, one column and two rows, Save. The grid shows it
after the next start (run_walk.py's second start looks). Before that, a
panel width typed on the page: the page's sample panel takes the width the
album grid's panels take."""

from walk import probes, settings_view, wait
from walk.orbelanto import HEADER_HEIGHT

# The layout as the settings file stores it.
PANEL_LAYOUT = {"SettingsLibraryFixedColumns": "1", "SettingsLibraryPanelColumns": "1",
                "SettingsLibraryPanelRows": "2"}


def stored(app):
    return {k: app.settings("Library", k) for k in PANEL_LAYOUT}


def set_on_page(walk):
    app, user = walk.app, walk.user
    with walk.step("a panel layout of one column and two rows on the library panels page, Save") as s:
        before = stored(app)
        s.check(before["SettingsLibraryFixedColumns"] in (None, "0"), "fixed columns off before: %s" % before)
        page, row = settings_view.open_page(walk, settings_view.LIBRARY_PANELS, "library-panels-settings")
        # The group's first line, a check box 13 pixels square.
        try:
            box, _ = app.find_when_drawn(
                lambda picture: settings_view.find_frame(picture, row + 14, picture.width // 4, (11, 16), (11, 16)),
                15, 'the check box "Fixed columns, rows drawing"')
        except wait.Timeout as e:
            s.require(False, str(e))
        user.click(app.main, *box)
        # Columns, then rows: the next two fields in the focus order.
        user.press("Tab", "ctrl+a")
        user.type("1")
        user.press("Tab", "ctrl+a")
        user.type("2")
        user.press("Tab")
        # No settle: the focused field's cursor blinks.
        app.look("panel-layout-typed")
        settings_view.save(walk)
        try:
            wait.until(lambda: stored(app) == PANEL_LAYOUT, 15, "the panel layout in [Library]")
        except wait.Timeout:
            s.check(False, "the stored layout: %s" % stored(app))


# ---- the sample panel follows the panel width typed -------------------------------------

BORDER = (0, 0, 0)  # the panels' border colour as built


def top_edge(picture, left, top, least=150):
    """(y, x0, x1) of the first run of border colour at least Least long, read
    row by row from top, right of left: a panel's top edge; or None."""
    w = picture.width
    for y in range(top, picture.height - 40):
        x = left
        while x < w:
            if not probes.near(picture.pixel(x, y), BORDER, 12):
                x += 1
                continue
            end = x
            while end < w and probes.near(picture.pixel(end, y), BORDER, 12):
                end += 1
            if end - x >= least:
                return y, x, end
            x = end
    return None


def _type_panel_width(walk, width, columns_box):
    """Types width into "Panel width", the field after columns and rows, and
    Tabs on past the height to the first colour button, where no text cursor
    blinks."""
    user = walk.user
    user.click(walk.app.main, *columns_box)
    user.press("Tab", "Tab", "ctrl+a")
    user.type(str(width))
    user.press("Tab", "Tab")
    walk.app.settle()


def preview_follows_panel_width(walk):
    app = walk.app
    with walk.step("a panel width typed on the library panels page: the sample panel takes the grid's width") as s:
        page, row = settings_view.open_page(walk, settings_view.LIBRARY_PANELS, "panel-width-page")
        left = page.width // 3
        try:
            before, _ = app.find_when_drawn(lambda picture: top_edge(picture, left, row + 14), 15,
                                            "the sample panel's top edge")
            # The page's first field, on the line of "Fixed columns, rows drawing": columns.
            columns, _ = app.find_when_drawn(
                lambda picture: settings_view.find_frame(picture, row + 14, page.width // 2, (40, 90), (18, 30)),
                15, "the columns field")
        except wait.Timeout as e:
            s.require(False, str(e))
        _type_panel_width(walk, 240, columns)
        after = top_edge(app.look("panel-width-240"), left, row + 14)
        s.require(after is not None, "the sample panel after 240")
        app.show_album_grid()
        grid = top_edge(app.look("panel-width-grid"), 0, HEADER_HEIGHT + 30)
        s.require(grid is not None, "a panel's top edge in the album grid")
        wide, narrow, panel = before[2] - before[1], after[2] - after[1], grid[2] - grid[1]
        s.check(narrow < wide, "the sample panel narrower after 240: %d, before %d" % (narrow, wide))
        s.check(abs(narrow - panel) <= 2, "the sample panel %d wide, the grid's panels %d" % (narrow, panel))
        # The width as it was, for the steps after.
        page, row = settings_view.open_page(walk, settings_view.LIBRARY_PANELS, "panel-width-back")
        _type_panel_width(walk, 300, columns)
        back = top_edge(app.look("panel-width-300"), left, row + 14)
        s.check(back is not None and back[2] - back[1] == wide, "the sample panel as wide as before: %s" % (back,))
