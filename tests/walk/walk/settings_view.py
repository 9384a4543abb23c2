"""The settings view (F12) and its four pages, reached as a user reaches
them: the view's key, then a click on the page's tab, found by the tabs'
greys. Save stands at the view's bottom right."""

from walk import probes, wait
from walk.look import ACTIVE_TAB, OTHER_TAB, SETTINGS_VIEW
from walk.orbelanto import HEADER_HEIGHT

# The pages in the order of their tabs, which share the tab bar's width.
GENERAL, PLAY_AND_TAG, LIBRARY_PANELS, FORM = range(4)
PAGES = 4


def tabs_row(picture):
    """A row through the middle of the settings pages' tabs, whichever page
    is active, or None. Under the header stand bars of tabs of one height:
    the window's (its Settings tab, active, over the first eighth), the
    settings pages' and, on the library panels page, that page's own. Down
    the first eighth the window's active tab runs into the settings pages'
    first tab when that is active (then the run is two bars high) and ends
    at it otherwise."""
    x = picture.width // 16
    ys = range(HEADER_HEIGHT - 20, min(picture.height, HEADER_HEIGHT + 160))
    start = next((y for y in ys if probes.near(picture.pixel(x, y), ACTIVE_TAB, 6)), None)
    if start is None:
        return None
    end = start
    while end < picture.height and probes.near(picture.pixel(x, end), ACTIVE_TAB, 6):
        end += 1
    first_tab_other = end < picture.height and probes.near(picture.pixel(x, end), OTHER_TAB, 6)
    bar = (end - start) if first_tab_other else (end - start) // 2
    return start + bar + bar // 2


def tab_point(picture, index, row):
    """A point inside the page's tab beside its caption."""
    width = picture.width // PAGES
    return index * width + width // 4, row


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
    picture = app.look()
    row = tabs_row(picture)
    if row is None:
        raise wait.Timeout("the settings pages' tabs are not on the screen")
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
