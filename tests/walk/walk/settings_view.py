"""The settings view (F12) and its four pages, reached as a user reaches
them: the view's key, then a click on the page's tab, found by the tabs'
greys. Save stands at the view's bottom right."""

from walk import probes, wait
from walk.orbelanto import ACTIVE_TAB, HEADER_HEIGHT, OTHER_TAB, SETTINGS_VIEW

# The pages in the order of their tabs, which share the tab bar's width.
GENERAL, PLAY_AND_TAG, LIBRARY_PANELS, FORM = range(4)
PAGES = 4
# The library panels page's own tabs under the pages' ones, likewise.
LIBRARY_PANEL, TOP_PANEL, SONG_PANEL = range(3)
PANELS = 3


def _tab_band(picture):
    """The rows under the header where four tabs of the window's width show
    their grounds, all but the active one in the other tabs' grey (the active
    one may show its grey, its top band or its frame there): the window's own
    tab bar and, once it is painted, the settings pages' bar under it. Each
    tab is looked at near its left edge, clear of its caption. The General
    page's ground has the active tab's grey at all four points: no tab row."""
    w = picture.width
    xs = [i * w // PAGES + w // 32 for i in range(PAGES)]

    def tab_row(y):
        colours = [picture.pixel(x, y) for x in xs]
        return sum(1 for c in colours if probes.near(c, OTHER_TAB, 6)) >= PAGES - 1

    ys = range(max(0, HEADER_HEIGHT - 20), min(picture.height, HEADER_HEIGHT + 160))
    top = next((y for y in ys if tab_row(y)), None)
    if top is None:
        return None
    bottom = top
    while bottom < picture.height and tab_row(bottom):
        bottom += 1
    return top, bottom


def _caption_lines(picture, top, bottom):
    """The lines of dark caption text between rows top and bottom, as (first,
    last) rows: one line for each bar of tabs shown."""
    lines = []
    # Clear of the bars' ends, where a frame may run down the side.
    left, right = picture.width // 16, picture.width - picture.width // 16
    for y in range(top, bottom):
        row = picture.rgb[(y * picture.width + left) * 3:(y * picture.width + right) * 3]
        inked = any(max(row[i:i + 3]) < 80 for i in range(0, len(row), 3))
        if inked and lines and lines[-1][1] == y - 1:
            lines[-1][1] = y
        elif inked:
            lines.append([y, y])
    return [tuple(line) for line in lines]


def tabs_row(picture):
    """A row through the captions of the settings pages' tabs, or None while
    that bar is not painted under the window's (only one line of captions
    shows in the band of tabs then)."""
    band = _tab_band(picture)
    if band is None:
        return None
    lines = _caption_lines(picture, *band)
    if len(lines) < 2:
        return None
    first, last = lines[1]
    return (first + last) // 2


def tab_point(picture, index, row, tabs=PAGES):
    """A point inside the tab of index of a bar of tabs, left of its caption."""
    width = picture.width // tabs
    return index * width + width // 8, row


def panel_tabs_row(picture):
    """A row through the captions of the library panels page's tabs (the
    third line of captions from the window's tab bar down, with the tabs'
    greys left of each caption), or None until they are drawn."""
    band = _tab_band(picture)
    if band is None:
        return None
    lines = _caption_lines(picture, band[0], min(picture.height, band[0] + 120))
    if len(lines) < 3:
        return None
    row = (lines[2][0] + lines[2][1]) // 2
    greys = [picture.pixel(*tab_point(picture, i, row, PANELS)) for i in range(PANELS)]
    if not all(probes.near(c, OTHER_TAB, 6) or probes.near(c, ACTIVE_TAB, 6) for c in greys):
        return None
    return row


def open_panel_tab(walk, index, shot):
    """On the library panels page: opens the tab of index; the page's picture."""
    app, user = walk.app, walk.user
    row, picture = app.find_when_drawn(panel_tabs_row, 15, "the library panels page's tabs")
    x, y = tab_point(picture, index, row, PANELS)
    user.click(app.main, x, y)
    wait.until(lambda: probes.near(app.look().pixel(x, y), ACTIVE_TAB, 6), 15, "the panel's tab active")
    app.settle()
    return app.look(shot)


def open_page(walk, index, shot):
    """Opens the settings page of index; its picture and the tabs' row."""
    app, user = walk.app, walk.user
    # A window an earlier step left open is closed first, as a user would.
    strays = app.close_strays()
    if strays:
        print("   closed the windows left open: %s" % strays)
        for window in strays:
            user.wait_gone(window)
    app.focus()
    user.press(SETTINGS_VIEW)
    wait.until(lambda: app.tab_shown("Settings"), 15, "the settings view after %s" % SETTINGS_VIEW)
    app.settle()
    # The place to click is read from a picture that shows the pages' tabs.
    row, picture = app.find_when_drawn(tabs_row, 15, "the settings pages' tabs under the window's")
    x, y = tab_point(picture, index, row)
    user.click(app.main, x, y)
    wait.until(lambda: probes.near(app.look().pixel(x, y), ACTIVE_TAB, 6), 15, "the page's tab active")
    app.settle()
    return app.look(shot), row


# The frame of the pages' buttons and check boxes; their faces are the page's ground.
FRAME = (159, 159, 159)


def _frame(rgb):
    return probes.near(rgb, FRAME, 8)


def find_frame(picture, top, right, widths, heights):
    """The middle of the first frame (a button's, a check box's) below Top and
    left of Right, read row by row, whose width and height lie in the ranges
    widths and heights; or None."""
    for y in range(top, picture.height - heights[0]):
        x = 2
        while x < right:
            if not _frame(picture.pixel(x, y)):
                x += 1
                continue
            end = x
            while end < picture.width and _frame(picture.pixel(end, y)):
                end += 1
            width = end - x
            if widths[0] <= width <= widths[1]:
                bottom = y
                while bottom < picture.height and _frame(picture.pixel(x, bottom)):
                    bottom += 1
                height = bottom - y
                if heights[0] <= height <= heights[1] and _frame(picture.pixel(end - 1, y + height - 1)) \
                        and not _frame(picture.pixel(x + 1, y + 1)):
                    return x + width // 2, y + height // 2
            x = end
    return None


def save(walk):
    """Save, the button at the view's bottom right."""
    _, _, w, h = walk.app.geometry()
    walk.user.click(walk.app.main, w - 65, h - 41)


# ---- every page fits the window ----------------------------------------------------------

# The wheel's buttons as X numbers them.
WHEEL_UP, WHEEL_DOWN, WHEEL_LEFT, WHEEL_RIGHT = 4, 5, 6, 7


def _wheel_moves(walk, x, y):
    """The ways the page moves when the wheel turns over its ground at x, y:
    down and right, each turned back when it moved. A page that fits the
    window moves neither way."""
    app, user = walk.app, walk.user
    moved = []
    for turn, back, way in ((WHEEL_DOWN, WHEEL_UP, "down"), (WHEEL_RIGHT, WHEEL_LEFT, "right")):
        before = app.page_now()
        user.click(app.main, x, y, button=turn)
        app.settle()
        if app.page_now().differs(before) > 0:
            moved.append(way)
            for _ in range(20):
                user.click(app.main, x, y, button=back)
            app.settle()
    return moved


def every_page_fits(walk):
    """Each settings page, and each tab of the library panels page, shows
    whole in the window at its default size: the wheel over the page's
    ground moves nothing (a page wider or higher than the window scrolls)."""
    app = walk.app
    with walk.step("every settings page fits the window at its default size") as s:
        _, _, w, h = app.geometry()
        s.require((w, h) == (1024, 600), "the window at its default size: %dx%d" % (w, h))
        # The pages' left margin, half way down: no field or list there takes the wheel.
        x, y = 2, (HEADER_HEIGHT + h) // 2
        pages = [("general", GENERAL, None), ("play and tag", PLAY_AND_TAG, None),
                 ("library panel", LIBRARY_PANELS, LIBRARY_PANEL), ("top panel", LIBRARY_PANELS, TOP_PANEL),
                 ("song panel", LIBRARY_PANELS, SONG_PANEL), ("form", FORM, None)]
        for name, page, panel in pages:
            shot = "fits-" + name.replace(" ", "-")
            if panel is None or panel == LIBRARY_PANEL:
                open_page(walk, page, shot)
            if panel is not None:
                open_panel_tab(walk, panel, shot)
            moved = _wheel_moves(walk, x, y)
            s.check(not moved, "the %s page scrolls %s: it runs past the window" % (name, " and ".join(moved)))
        # The library panels page is left on its first tab, as later steps find it.
        open_page(walk, LIBRARY_PANELS, "fits-back")
        open_panel_tab(walk, LIBRARY_PANEL, "fits-library-panel-again")
