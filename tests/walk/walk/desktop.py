"""The user's desktop: an X server (Xvfb) with a small window manager
(openbox), a private PulseAudio daemon with two null sinks (the speakers, its
default, and the headphones), a fresh home, and Orbelanto installed in a folder of its own, started and
ended as a user does."""

import os
import re
import shutil
import signal
import subprocess

from . import program_state, wait

SCREEN = (1280, 800)

# The sound server's two outputs: (sink name, the description a user sees).
# The first is the default sink; the second is the one the user picks.
SPEAKERS = ("walk_speakers", "Walk Speakers")
HEADPHONES = ("walk_headphones", "Walk Headphones")

# Reports of the sanitizers (and Qt's fatal ones) in the program's stderr.
SANITIZER_REPORTS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                     "runtime error:", "ERROR: Sanitizer")

# A leak report runs from its error line to its summary line.
LEAK_REPORT = re.compile(r"^==\d+==ERROR: LeakSanitizer: detected memory leaks$.*?^SUMMARY: AddressSanitizer: [^\n]*leaked[^\n]*$",
                         re.M | re.S)
# A stack frame in the program's own code: its binary, its plug-in, or a
# source file of the repository.
OWN_FRAME = re.compile(r"/Orbelanto\+0x|/mp4read\.so\+0x|\.\./(core|ui|media|platform|plugins|program|updater)/")


def without_foreign_leaks(text):
    """Text less the leak reports none of whose blocks has a frame of the
    program's own code: blocks that libraries keep to the end (a library
    unloaded before the check leaves its frames as "<unknown module>"), and
    which the fast unwinder the walk runs with does not follow further. A
    leak of ours is allocated by our code, so its report names it."""
    def keep(match):
        return match.group(0) if OWN_FRAME.search(match.group(0)) else ""
    return LEAK_REPORT.sub(keep, text)


class Desktop:
    def __init__(self, root):
        self.root = root
        self.display = None
        self._procs = []
        self.env = {}
        self.pulse_env = {}

    # ---- the session -----------------------------------------------------------------

    def start(self):
        for sub in ("home", "config", "data", "cache", "run", "pulse"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        for sub in ("run", "pulse"):
            os.chmod(os.path.join(self.root, sub), 0o700)
        self._start_x()
        self._start_window_manager()
        self._start_pulse()

    def _start_x(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.root, "xvfb.log"), "wb"))
        os.close(write_end)
        self._procs.append(xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # Xvfb writes its display number once it accepts clients.
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start (see xvfb.log)")
        self.display = ":" + number.decode()

    def _start_window_manager(self):
        env = self.base_env()
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(self.root, "openbox.log"), "wb"))
        self._procs.append(wm)

        def managed():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                 capture_output=True, text=True).stdout
            return "window id" in out

        wait.until(managed, 20, "openbox manages the screen")

    def _start_pulse(self):
        run = os.path.join(self.root, "pulse")
        self.pulse_env = dict(os.environ, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run + "/pulse",
                              HOME=run)
        self.pulse_env.pop("PULSE_SERVER", None)
        r = subprocess.run(["pulseaudio", "--start", "--exit-idle-time=-1", "--daemonize=yes"],
                           env=self.pulse_env, capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise RuntimeError("pulseaudio did not start: " + r.stderr)
        self.pulse_server = "unix:%s/pulse/native" % run
        self.pulse_env["PULSE_SERVER"] = self.pulse_server

        def sink_ready():
            r = subprocess.run(["pactl", "info"], env=self.pulse_env, capture_output=True, text=True)
            return r.returncode == 0 and "Default Sink:" in r.stdout

        wait.until(sink_ready, 20, "the sound server has its sink")
        # The built-in stand-in sink goes once a real one is loaded.
        for name, description in (SPEAKERS, HEADPHONES):
            self._pactl("load-module", "module-null-sink", "sink_name=" + name,
                        "sink_properties='device.description=\"%s\"'" % description)
        self._pactl("set-default-sink", SPEAKERS[0])

        def both_sinks():
            sinks = [line.split("\t")[1] for line in self._pactl("list", "short", "sinks").splitlines() if "\t" in line]
            default = self._pactl("get-default-sink").strip()
            return sinks == [SPEAKERS[0], HEADPHONES[0]] and default == SPEAKERS[0]

        wait.until(both_sinks, 20, "the sound server has the speakers (its default) and the headphones")

    def _pactl(self, *args):
        r = subprocess.run(["pactl", *args], env=self.pulse_env, capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise RuntimeError("pactl %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "PULSE_", "DBUS_", "WAYLAND", "ASAN_", "LSAN_", "UBSAN_"))}
        env.update(
            DISPLAY=self.display,
            HOME=os.path.join(self.root, "home"),
            XDG_CONFIG_HOME=os.path.join(self.root, "config"),
            XDG_DATA_HOME=os.path.join(self.root, "data"),
            XDG_CACHE_HOME=os.path.join(self.root, "cache"),
            XDG_RUNTIME_DIR=os.path.join(self.root, "run"),
        )
        return env

    def stop(self):
        if self.pulse_env:
            subprocess.run(["pulseaudio", "--kill"], env=self.pulse_env, capture_output=True, timeout=30)
        for p in reversed(self._procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Program:
    """Orbelanto copied into a folder of its own (its settings and databases
    then live beside it, as for a user who unpacked it in their home)."""

    def __init__(self, desktop, built_program, built_plugin):
        self.desktop = desktop
        self.folder = os.path.join(desktop.root, "home", "Orbelanto")
        os.makedirs(os.path.join(self.folder, "plugins"), exist_ok=True)
        self.path = os.path.join(self.folder, "Orbelanto")
        shutil.copy2(built_program, self.path)
        if built_plugin:
            shutil.copy2(built_plugin, os.path.join(self.folder, "plugins", "mp4read.so"))
        # The "ripper" folder the build makes comes along: rip and convert need it.
        if os.path.isdir(os.path.join(os.path.dirname(os.path.abspath(built_program)), "ripper")):
            os.makedirs(os.path.join(self.folder, "ripper"), exist_ok=True)
        self.suppressions = os.path.join(desktop.root, "lsan.supp")
        with open(self.suppressions, "w") as f:
            f.write("leak:libfontconfig.so\nleak:libQt6WebEngineCore.so\nleak:libdbus-1.so\n")
        self.proc = None
        self.runs = 0
        self.extra_env = {}
        self.stderr_path = None

    def settings_file(self):
        return os.path.join(self.folder, "orbelanto.ini")

    def databases_folder(self):
        return os.path.join(self.folder, "databases")

    def playlists_folder(self):
        return os.path.join(self.folder, "playlists")

    def queue_file(self):
        return os.path.join(self.folder, "orbelanto.ldb")

    def env(self):
        env = self.desktop.base_env()
        env["QT_QPA_PLATFORM"] = "xcb"
        env["PULSE_SERVER"] = self.desktop.pulse_server
        # The first start fetches the default stations' logos, and the radio
        # page's streams: all go to a closed loopback port, never outside.
        for proxy in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"):
            env[proxy] = "http://127.0.0.1:1"
        env.pop("no_proxy", None)
        env.pop("NO_PROXY", None)
        # Services the walk runs itself on the loopback address (the CDDB
        # server) are reached directly, and named to the program here.
        if self.extra_env:
            env["no_proxy"] = env["NO_PROXY"] = "127.0.0.1"
            env.update(self.extra_env)
        # Every sanitizer report ends the program and fails the walk. The
        # leak check stays on, but for blocks that libraries keep to the end
        # of the process by design, none of them allocated by our code:
        # fontconfig's parsed configuration, the D-Bus connection Qt opens
        # for the desktop's services, the web engine's task objects (the
        # unit tests' suppressions, tests/support/lsan_suppressions.cpp,
        # plus D-Bus, which only a real desktop session meets).
        # The fast unwinder: unwinding every allocation in full makes the
        # program many times slower, and a walk on a loaded machine then
        # meets a program too slow to follow the user. Leak reports that
        # name no frame of our own are left out (without_foreign_leaks).
        env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=1:halt_on_error=1"
        # A leak report does not end the program with an error of its own:
        # the walk reads the report and fails on leaks of ours only.
        env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0:exitcode=0" % self.suppressions
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        return env

    def start(self, wrapper=()):
        """Starts the program; wrapper, the start of an argument list that
        ends by running the program named last (its own path)."""
        self.runs += 1
        self.stderr_path = os.path.join(self.desktop.root, "orbelanto-run%d.stderr" % self.runs)
        self.proc = subprocess.Popen([*wrapper, self.path], cwd=os.path.join(self.desktop.root, "home"),
                                     env=self.env(), stdin=subprocess.DEVNULL,
                                     stdout=open(self.stderr_path.replace(".stderr", ".stdout"), "wb"),
                                     stderr=open(self.stderr_path, "wb"))

    def adopt(self, pid):
        """The program now runs as process pid, which the walk did not start
        (the updater did) but reaps (walk/update.py makes the walk the
        reaper of its orphans)."""
        self.proc = AdoptedProcess(pid)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stderr(self):
        if not self.stderr_path or not os.path.exists(self.stderr_path):
            return ""
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def sanitizer_report(self):
        text = without_foreign_leaks(self.stderr())
        for report in SANITIZER_REPORTS:
            at = text.find(report)
            if at >= 0:
                return text[max(0, at - 200):at + 3000]
        return None

    def state(self):
        """What the running program is doing (walk/program_state.py)."""
        if not self.running():
            return "(the program is not running)"
        return program_state.report(self.proc.pid)

    def wait_end(self, seconds):
        try:
            self.proc.wait(seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.running():
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()


class AdoptedProcess:
    """A process the walk reaps but did not start, with what the walk asks of
    a subprocess.Popen: poll, wait, send_signal and its returncode."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        if timeout is None:
            _, status = os.waitpid(self.pid, 0)
            self.returncode = os.waitstatus_to_exitcode(status)
            return self.returncode
        try:
            wait.until(lambda: self.poll() is not None, timeout, "process %d ends" % self.pid)
        except wait.Timeout:
            raise subprocess.TimeoutExpired("pid %d" % self.pid, timeout)
        return self.returncode

    def send_signal(self, sig):
        if self.returncode is None:
            os.kill(self.pid, sig)
