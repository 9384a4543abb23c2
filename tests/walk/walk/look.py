"""The window's look changed on the settings pages: the user opens the form
settings, picks a colour for the header gradient's start and a font for the
header's song line, saves, and finds both again after the next start."""

from walk import probes, settings_view, wait
from walk.orbelanto import HEADER_HEIGHT

LOOK_FONT = "DejaVu Serif"
COLOUR_DIALOG = "Select Color"
FONT_DIALOG = "Font"


def black_button(picture, top):
    """The box (top, bottom, x) of the first black button face in the right
    half below Top: the header gradient's start colour as built. The face is
    found by its top rows, black across, and measured near its left edge,
    clear of its caption."""
    w = picture.width

    def black(x, y):
        return probes.near(picture.pixel(x, y), (0, 0, 0), 12)

    for y in range(top, picture.height - 40):
        x = w // 2
        while x < w:
            if not black(x, y):
                x += 1
                continue
            end = x
            while end < w and black(end, y):
                end += 1
            if end - x >= 100:
                column = x + 4
                bottom = y
                while bottom < picture.height and black(column, bottom):
                    bottom += 1
                if bottom - y >= 12:
                    return y, bottom, column
            x = end
    return None


def change_look(walk):
    app, user = walk.app, walk.user
    walk.look_start = None
    with walk.step("the form settings page opens from the settings view") as s:
        walk.look_page, row = settings_view.open_page(walk, settings_view.FORM, "form_settings")
        # The page's colour buttons are looked for once they are drawn.
        try:
            walk.look_start, walk.look_page = app.find_when_drawn(
                lambda picture: black_button(picture, row + 14), 15,
                "the header gradient's start colour button (black)")
        except wait.Timeout as e:
            s.require(False, str(e))

    with walk.step("a colour for the header gradient's start") as s:
        s.require(getattr(walk, "look_start", None) is not None, "the form settings page")
        top, bottom, x = walk.look_start
        user.click(app.main, x, (top + bottom) // 2)
        dialog = app.wait_dialog(COLOUR_DIALOG, 20)
        # The second of the basic colours (a dark red), then OK.
        app.wait_drawn(dialog, (10, 20, 200, 50), "the dialog's basic colours")
        user.click(dialog, 49, 41)
        user.press("Return")
        user.wait_gone(dialog)
        app.settle()
        after = app.look("colour_picked")
        s.check(after.differs(walk.look_page) > 0.001, "the window shows the new colour")

    with walk.step("a font for the header's song line") as s:
        s.require(getattr(walk, "look_start", None) is not None, "the form settings page")
        top, bottom, x = walk.look_start
        pitch = bottom - top + 3
        user.click(app.main, x, (top + bottom) // 2 + 2 * pitch)
        dialog = app.wait_dialog(FONT_DIALOG, 20)
        user.press("ctrl+a")
        user.type(LOOK_FONT)
        user.press("Return")
        user.wait_gone(dialog)

    with walk.step("Save writes both to the settings file") as s:
        _, _, w, h = app.geometry()
        user.click(app.main, w - 65, h - 41)

        def stored():
            colour = app.settings("Form", "SettingsFormHeaderGradientStartColor")
            font = app.settings("Form", "SettingsFormHeaderFontColor")
            return (colour, font) if colour and font and font.startswith(LOOK_FONT + ",") else None

        walk.look_stored = wait.until(stored, 15, "the colour and the font in [Form]")
        s.check(walk.look_stored[0] != "clBlack", "a new colour: %s" % walk.look_stored[0])


def _rgb(stored):
    """The colour of a stored "$00BBGGRR" value, or None for a name."""
    if not stored or not stored.startswith("$") or len(stored) != 9:
        return None
    v = int(stored[1:], 16)
    return (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)


def look_kept(walk):
    app = walk.app
    with walk.step("after the next start the header shows the chosen colour") as s:
        stored = getattr(walk, "look_stored", None)
        s.require(stored is not None, "a look stored before")
        s.check(app.settings("Form", "SettingsFormHeaderGradientStartColor") == stored[0],
                "the colour stays stored")
        s.check(app.settings("Form", "SettingsFormHeaderFontColor") == stored[1], "the font stays stored")
        rgb = _rgb(stored[0])
        if rgb is not None:
            _, _, w, _ = app.geometry()
            header = app.look("look_kept").crop(0, 0, w, HEADER_HEIGHT)
            s.check(probes.find_colour(header, rgb, least=100) is not None,
                    "the header's gradient starts in %s" % (rgb,))
