"""The sound output picked on the play and tag settings page: the desktop's
sound server has two sinks, the speakers (its default) and the headphones;
the user picks the headphones in "Soundcard for playback" and saves. Songs
then play to the headphones, the speakers stay silent, and so it stays
after the next start."""

from walk import probes, settings_view, wait
from walk.desktop import HEADPHONES, SPEAKERS
from walk.orbelanto import HEADER_HEIGHT, PLAY, STOP_OR_PAUSE

# Where the choice is stored: the list's index ("Default sound device", then
# the server's sinks in its order: the speakers, the headphones).
DEVICE_KEY = ("PlayTag", "SettingsPlayTagPlayerDevices")
HEADPHONES_INDEX = "2"
# The list's face: a light field with dark text in the player group, the
# page's first control, right of its caption.
FIELD_MIN_WIDTH = 150


def level(walk, sink):
    return probes.sink_level(walk.program.desktop.pulse_env, 0.4, sink)


def find_device_list(picture, top):
    """The middle of the first wide white field (a list's face; the page's
    ground is a light grey) in the page's left half below Top, or None: the
    sound card list."""
    w = picture.width
    for y in range(top + 14, min(picture.height, top + 220)):
        run, start = 0, None
        for x in range(4, w // 2):
            p = picture.pixel(x, y)
            if min(p) >= 252:
                if run == 0:
                    start = x
                run += 1
                if run >= FIELD_MIN_WIDTH:
                    break
            else:
                run = 0
        if run >= FIELD_MIN_WIDTH:
            # Eight rows on: inside the field, whatever its frame.
            return start + 60, y + 8
    return None


def play_to(walk, s, what):
    """Plays the grid's top album (whatever the panel layout, its panel
    stands at the page's top left); checks that the headphones hear it and
    the speakers do not, then stops."""
    app, user = walk.app, walk.user
    app.show_album_grid()
    user.click(app.main, 150, HEADER_HEIGHT + 30 + 40)
    app.press_and_see("Return")
    user.press(PLAY)
    try:
        wait.until(lambda: level(walk, HEADPHONES[0]) > probes.AUDIBLE, 30, "sound on the headphones " + what)
    except wait.Timeout as e:
        s.check(False, "%s (the speakers: %.4f)" % (e, level(walk, SPEAKERS[0])))
    else:
        s.check(level(walk, SPEAKERS[0]) < probes.SILENT, "silence on the speakers while the headphones play")
    # Stop: pause, then stop.
    user.press(STOP_OR_PAUSE)
    wait.until(lambda: level(walk, HEADPHONES[0]) < probes.SILENT, 15, "silence on the headphones")
    user.press(STOP_OR_PAUSE)
    app.settle()


def pick_headphones(walk):
    app, user = walk.app, walk.user
    with walk.step("pick the headphones for playback on the play and tag settings page and Save") as s:
        s.check(app.settings(*DEVICE_KEY) in (None, "0"), "no sound card stored before: %s" % app.settings(*DEVICE_KEY))
        page, row = settings_view.open_page(walk, settings_view.PLAY_AND_TAG, "play-and-tag-settings")
        try:
            field, _ = app.find_when_drawn(lambda picture: find_device_list(picture, row), 15,
                                           'the "Soundcard for playback" list')
        except wait.Timeout as e:
            s.require(False, str(e))
        user.click(app.main, *field)
        app.settle(5)
        user.look("sound-card-list")
        # The headphones are the list's last entry.
        user.press("End", "Return")
        app.settle(5)
        app.look("headphones-picked")
        settings_view.save(walk)
        wait.until(lambda: app.settings(*DEVICE_KEY) == HEADPHONES_INDEX, 15,
                   "the headphones stored in [%s] %s" % DEVICE_KEY)
        walk.output_sink = HEADPHONES[0]

    with walk.step("a song plays to the headphones, the speakers stay silent") as s:
        s.require(walk.output_sink == HEADPHONES[0], "the headphones picked")
        play_to(walk, s, "after the pick")


def headphones_kept(walk):
    with walk.step("after the next start the headphones stay the sound output") as s:
        s.require(getattr(walk, "output_sink", None) == HEADPHONES[0], "the headphones picked before")
        s.check(walk.app.settings(*DEVICE_KEY) == HEADPHONES_INDEX,
                "the choice stays stored: %s" % walk.app.settings(*DEVICE_KEY))
        play_to(walk, s, "after the next start")
