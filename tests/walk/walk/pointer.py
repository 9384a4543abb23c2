"""What the pointer shows: the name of the cursor under it, read through the
X server's XFixes extension. A user waits while it is the busy one."""

import ctypes
import ctypes.util

# The names cursor themes give the wait and the busy (working in the
# background) cursors.
BUSY_NAMES = {"watch", "wait", "left_ptr_watch", "progress", "half-busy"}


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Pointer:
    def __init__(self, display):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._fixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XFree.argtypes = [ctypes.c_void_p]
        self._fixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self._fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self._display = self._x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open display %s" % display)

    def cursor_name(self):
        """The cursor's name ("left_ptr", "watch", ...); "" for a cursor made without one."""
        image = self._fixes.XFixesGetCursorImage(self._display)
        if not image:
            return ""
        name = image.contents.name
        text = name.decode("ascii", "replace") if name else ""
        self._x11.XFree(image)
        return text

    def busy(self):
        return self.cursor_name() in BUSY_NAMES
