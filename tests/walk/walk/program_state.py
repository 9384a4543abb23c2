"""What the program was doing when a step failed: its input state (the
flags that make the window discard or hold keys and clicks, the override
cursor, the active, modal, pop-up and focus widgets) and its main thread's
stack, read by gdb from the running process. Printed with the failure, so a
run on another machine (CI) can be understood afterwards."""

import shutil
import subprocess

_COMMANDS = r"""
set pagination off
set confirm off
thread 1
echo Busy:\040
print core::Busy._M_base._M_i
echo AbortRequested:\040
print core::AbortRequested._M_base._M_i
echo UILockCount:\040
print (int)'core::UILockCount()'()
echo HeldInputCount:\040
print (int)'core::HeldInputCount()'()
echo RestrictedPumpRunning:\040
print (bool)'core::RestrictedPumpRunning()'()
echo overrideCursor:\040
print ((void*(*)())'QGuiApplication::overrideCursor()')()
echo activeWindow:\040
print ((void*(*)())'QApplication::activeWindow()')()
echo activeModalWidget:\040
print ((void*(*)())'QApplication::activeModalWidget()')()
echo activePopupWidget:\040
print ((void*(*)())'QApplication::activePopupWidget()')()
echo focusWidget:\040
print ((void*(*)())'QApplication::focusWidget()')()
echo main thread:\n
bt 40
"""


def report(pid, seconds=60):
    """The state of process pid as text; a line saying why when gdb is not
    there or cannot attach."""
    if not shutil.which("gdb"):
        return "(no gdb to read the program's state)"
    try:
        r = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "set auto-load off"] +
                           [a for line in _COMMANDS.strip().splitlines() for a in ("-ex", line)],
                           capture_output=True, text=True, timeout=seconds, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return "(gdb did not answer within %ds)" % seconds
    lines = [line for line in r.stdout.splitlines()
             if line and not line.startswith(("[New LWP", "[Thread debugging", "Using host libthread",
                                              "[Inferior", "warning:"))]
    return "\n".join(lines) or ("(gdb: %s)" % r.stderr.strip()[-500:])
