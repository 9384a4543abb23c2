"""The album grid's panel layout set on the library panels page: "Fixed
columns, rows drawing" on, one column and two rows, Save. The grid shows it
after the next start (run_walk.py's second start looks)."""

from walk import settings_view, wait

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
