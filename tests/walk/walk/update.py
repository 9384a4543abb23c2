"""The update check: a loopback HTTPS update site offers a newer version (the
installed program with bytes appended after its end, so it runs and is told
apart by its hash), signed with the test build's key; the user presses
"Check for updates" on the general settings page and says Yes; the program
ends, the updater swaps the new executable in and starts it.

The program verifies its peers against the system's CA bundle. The walk's CA
reaches it without a change to the machine or to the program: the program
starts in a mount namespace of its own, where a bundle holding the walk's CA
is bind-mounted over the system's one. Its updater and the new program are
started from inside and stay there."""

import ctypes
import hashlib
import os
import re
import shutil
import ssl
import subprocess
import threading
from functools import partial
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from walk import probes, settings_view, songs, wait
from walk.orbelanto import ALBUM_GRID, CONFIRM

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TEST_KEY = os.path.join(SOURCE, "tests", "fixtures", "updater", "test_update.key")
SIGN_UPDATE = os.path.join(SOURCE, "updater", "sign_update.sh")
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
# What the served program carries after the built one's end.
APPENDED = b"\n-- the walk's update: these bytes make it another file --\n"
PR_SET_CHILD_SUBREAPER = 36
# The updater's name in the process list (it is DataFolder/temp/update).
UPDATER = "update"


def own_version():
    """The project's version, as the build was made with it."""
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        found = re.search(r"project\(Orbelanto VERSION (\d+)\.(\d+)\.(\d+)\.(\d+)", f.read())
    return [int(x) for x in found.groups()]


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


class UpdateSite:
    """The site's download folder (update.txt, update.upd and their
    signatures, written by updater/sign_update.sh), served over HTTPS on
    the loopback address with a certificate of the walk's own CA."""

    def __init__(self, root, installed):
        self.folder = os.path.join(root, "update-site")
        tls = os.path.join(root, "update-tls")
        os.makedirs(tls, exist_ok=True)
        self.ca = os.path.join(tls, "ca.pem")
        cert, key = os.path.join(tls, "server.pem"), os.path.join(tls, "server.key")
        with open(os.path.join(tls, "san.cnf"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1\n")
        for command in (
                ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=walk update CA",
                 "-keyout", os.path.join(tls, "ca.key"), "-out", self.ca],
                ["req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", key,
                 "-out", os.path.join(tls, "server.csr")],
                ["x509", "-req", "-in", os.path.join(tls, "server.csr"), "-CA", self.ca,
                 "-CAkey", os.path.join(tls, "ca.key"), "-CAcreateserial", "-days", "2",
                 "-extfile", os.path.join(tls, "san.cnf"), "-out", cert]):
            songs.run(["openssl", *command])
        # The machine's CAs and the walk's, for the program's view of the system bundle.
        self.bundle = os.path.join(tls, "ca-certificates.crt")
        with open(self.bundle, "wb") as out:
            if os.path.exists(SYSTEM_BUNDLE):
                with open(SYSTEM_BUNDLE, "rb") as f:
                    out.write(f.read().rstrip(b"\n") + b"\n")
            with open(self.ca, "rb") as f:
                out.write(f.read())

        self.program = os.path.join(root, "update-new-program")
        shutil.copyfile(installed, self.program)
        with open(self.program, "ab") as f:
            f.write(APPENDED)
        self.program_sha = sha256(self.program)
        major, minor, release, build = own_version()
        self.version = "%d.%d.%d.%d" % (major, minor, release + 1, build)
        download = os.path.join(self.folder, "download")
        songs.run([SIGN_UPDATE, TEST_KEY, self.version, download, self.program])

        self._requests = []
        lock = threading.Lock()
        requests = self._requests

        class Handler(SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                with lock:
                    requests.append(self.path)
                super().do_GET()

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), partial(Handler, directory=self.folder))
        self.httpd.daemon_threads = True
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        base = "https://127.0.0.1:%d/download/" % self.httpd.server_address[1]
        # ORBELANTO_UPDATE_SITE: the update base, then the download folder.
        self.variable = base + "update " + base
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def requests(self):
        return list(self._requests)

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def in_own_mount_namespace(bundle):
    """The start of the argument list that runs the program in a private
    mount namespace with Bundle over the system's CA bundle. As root a
    mount namespace; otherwise a user namespace brings one."""
    target = os.path.realpath(SYSTEM_BUNDLE)
    namespace = ["--mount"] if os.geteuid() == 0 else ["--map-root-user", "--mount"]
    return ["unshare", *namespace, "--propagation", "private", "--",
            "sh", "-ec", 'mount --bind "$0" "$1"; exec "$2"', bundle, target]


def reap_orphans():
    """Makes the walk the reaper of its orphaned descendants: the updater
    (started detached by the program) and the program it starts become the
    walk's children, so the walk sees the new program end and its status."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def processes_running(path):
    """The processes (not yet ended) whose executable is the file at path."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % name) != path:
                continue
            with open("/proc/%s/stat" % name) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if state not in ("Z", "X"):
            found.append(int(name))
    return found


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except OSError:
        return None


def main_window_now(app):
    """The main window's id when it shows now, else None."""
    try:
        return app.wait_main_window(0)
    except wait.Timeout:
        return None


def reap_updater():
    """Reaps the updater, a child of the walk once it was orphaned; its exit status or None."""
    me = str(os.getpid())
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat.rsplit(")", 1)[1].split()
        if comm == UPDATER and fields[1] == me:
            _, status = os.waitpid(int(name), 0)
            return os.waitstatus_to_exitcode(status)
    return None


def message_drawn(picture):
    """True when the upper half of a confirm box is mostly its white message panel."""
    top = picture.crop(0, 0, picture.width, picture.height // 2)
    return top.count(lambda p: min(p) >= 250) > top.width * top.height * 0.4


def kept_settings(app):
    """The settings the update must keep, as the settings file holds them."""
    keys = [("Settings", "Last database"), ("PlayTag", "SettingsPlayTagPlayerDevices"),
            ("Library", "SettingsLibraryPanelColumns"), ("Library", "SettingsLibraryPanelRows"),
            ("Library", "SettingsLibraryFixedColumns"), ("Form", "SettingsFormHeaderGradientStartColor")]
    return {"%s/%s" % k: app.settings(*k) for k in keys}


def update_program(walk):
    app, user, program = walk.app, walk.user, walk.program
    site = None
    walk.update_ready = False
    try:
        with walk.step("start the program where it trusts the walk's update site (a mount namespace of its own)") as s:
            site = UpdateSite(program.desktop.root, program.path)
            machine_bundle = sha256(SYSTEM_BUNDLE) if os.path.exists(SYSTEM_BUNDLE) else None
            walk.update_before = kept_settings(app)
            walk.update_songs = app.library_rows("SELECT count(*) FROM songs NOT INDEXED;")
            walk.update_old_mode = os.stat(program.path).st_mode & 0o7777
            reap_orphans()
            program.extra_env["ORBELANTO_UPDATE_SITE"] = site.variable
            program.start(wrapper=in_own_mount_namespace(site.bundle))
            wait.until(lambda: not program.running() or main_window_now(app), 120,
                       "the main window, or the start's end")
            # unshare or mount says why when the machine refuses.
            s.require(program.running(), "the program did not start in a mount namespace with the walk's CA: %s"
                      % program.stderr().strip()[:600])
            old_pid = program.proc.pid
            walk.update_title = app.title()
            walk.update_namespace = os.readlink("/proc/%d/ns/mnt" % old_pid)
            s.check(walk.update_namespace != os.readlink("/proc/self/ns/mnt"), "a mount namespace of its own")
            with open(site.ca, "rb") as f:
                ca = f.read()
            with open("/proc/%d/root%s" % (old_pid, os.path.realpath(SYSTEM_BUNDLE)), "rb") as f:
                s.check(ca in f.read(), "the program's system bundle holds the walk's CA")
            s.check(machine_bundle == (sha256(SYSTEM_BUNDLE) if machine_bundle else None),
                    "the machine's own bundle is unchanged")
            # The album grid as this start shows it, for the new program's start.
            app.show_album_grid()
            walk.update_grid = app.page_now()
            s.check(probes.ink(walk.update_grid) > 1000, "the album grid shows the albums")
            walk.update_ready = True

        with walk.step("Check for updates on the general settings page, Yes: the program ends for the update") as s:
            s.require(walk.update_ready, "the program runs with the update site")
            page, row = settings_view.open_page(walk, settings_view.GENERAL, "general-settings")
            # The page's first control, at its top left.
            try:
                button, _ = app.find_when_drawn(
                    lambda picture: settings_view.find_frame(picture, row + 14, picture.width // 4, (60, 250),
                                                             (16, 40)),
                    15, 'the "Check for updates" button on the general page')
            except wait.Timeout as e:
                s.require(False, str(e))
            asked = len(site.requests())
            title = app.title()  # messages carry it
            user.click(app.main, *button)
            question = app.wait_dialog(CONFIRM, 60)
            # Drawn, the box's message panel is white (until then the window behind shows through).
            try:
                wait.until(lambda: message_drawn(user.look_at(question)), 15, "the question drawn")
            except wait.Timeout as e:
                s.check(False, str(e))
            user.look_at(question, "update-question")
            listed = [r for r in site.requests()[asked:] if r.startswith("/download/update.txt")]
            s.check(sorted(listed) == ["/download/update.txt", "/download/update.txt.minisig"],
                    "the list and its signature fetched once each: %s" % listed)
            # "A new version of Orbelanto was found! Do you want to continue the upgrade?": Return is Yes.
            user.press("Return")
            user.wait_gone(question)
            # The download, then the window closes; any further question is a fault.
            ended = wait.until(lambda: "ended" if not program.running() else
                               ("asked" if app.other_windows(CONFIRM) or app.other_windows(title) else None),
                               300, "the program ends for the update")
            if ended == "asked":
                box = (app.other_windows(CONFIRM) or app.other_windows(title))[0]
                user.look_at(box, "update-failed")
                s.check(False, "the program asked again after Yes (see the screenshot update-failed)")
                user.focus(box)
                user.press("Return")
                s.require(program.wait_end(60), "the program ended")
            s.check(program.proc.returncode == 0, "exit status %s" % program.proc.returncode)
            fetched = [r for r in site.requests()[asked:] if r.startswith("/download/update.upd")]
            s.check(sorted(fetched) == ["/download/update.upd", "/download/update.upd.minisig"],
                    "the new program and its signature fetched once each: %s" % fetched)
            walk.update_old_pid = old_pid

        with walk.step("the updater starts the new program in the old one's place; the old one is not left behind") as s:
            s.require(getattr(walk, "update_old_pid", None), "the program ended for the update")
            walk.update_new_pid = None
            new = wait.until(lambda: [p for p in processes_running(program.path) if p != walk.update_old_pid],
                             120, "a new process of %s" % program.path)
            s.require(len(new) == 1, "one new program: %s" % new)
            # Once the updater has ended, the new program is the walk's child.
            wait.until(lambda: parent_of(new[0]) == os.getpid(), 60, "the updater ends")
            status = reap_updater()
            s.check(status in (0, None), "the updater's exit status: %s" % status)
            program.adopt(new[0])
            walk.update_new_pid = new[0]
            s.check(sha256("/proc/%d/exe" % new[0]) == site.program_sha, "the new process runs the served program")
            s.check(sha256(program.path) == site.program_sha, "the served program stands at the old one's place")
            s.check(os.readlink("/proc/%d/ns/mnt" % new[0]) == walk.update_namespace,
                    "the new program runs in the old one's mount namespace")
            mode = os.stat(program.path).st_mode & 0o7777
            s.check(mode == walk.update_old_mode, "the new program has the old one's mode: %o, was %o"
                    % (mode, walk.update_old_mode))
            # The updater keeps the old program as "<exe>.old" until the new one
            # has started, then removes it; the staged "<exe>.uTMP" is gone too.
            try:
                wait.until(lambda: not os.path.exists(program.path + ".old"), 30, "the kept old program removed")
            except wait.Timeout:
                s.check(False, "the old program is left as %s.old" % program.path)
            s.check(not os.path.exists(program.path + ".uTMP"), "no staged program left")

        with walk.step("the new program shows its main window with the library and the settings kept") as s:
            s.require(getattr(walk, "update_new_pid", None) and program.running(), "the new program runs")
            app.wait_main_window(120)
            s.check(app.title() == walk.update_title, "the title names the library: %s" % app.title())
            app.focus()
            user.press(ALBUM_GRID)
            wait.until(lambda: app.page_now().differs(walk.update_grid) < 0.01, 30,
                       "the album grid as the old program showed it")
            app.look("updated-program")
            s.check(app.library_rows("SELECT count(*) FROM songs NOT INDEXED;") == walk.update_songs,
                    "the library keeps its songs")
            after = kept_settings(app)
            s.check(after == walk.update_before, "the settings kept: %s, were %s" % (after, walk.update_before))

        with walk.step("close the new program") as s:
            s.require(getattr(walk, "update_new_pid", None) and program.running(), "the new program runs")
            app.focus()
            user.press("alt+F4")
            s.require(program.wait_end(60), "the program ended")
            s.check(program.proc.returncode == 0, "exit status %s" % program.proc.returncode)
    finally:
        if site:
            site.stop()
