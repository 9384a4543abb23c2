"""Waiting on what the user would see: a condition polled until a deadline."""

import time

POLL = 0.1


class Timeout(Exception):
    pass


def until(condition, seconds, what):
    """Polls condition until it returns a true value (which is returned) or
    the deadline passes (Timeout, naming what was awaited)."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("waited %gs for: %s" % (seconds, what))
        time.sleep(POLL)


def holds(condition, seconds, quiet, what):
    """Until condition has held without a break for quiet seconds: a window
    that is gone and stays gone, a picture that stopped changing. Timeout
    when that does not happen within seconds."""
    deadline = time.monotonic() + seconds
    since = None
    while True:
        now = time.monotonic()
        if condition():
            since = since if since is not None else now
            if now - since >= quiet:
                return True
        else:
            since = None
        if now > deadline:
            raise Timeout("waited %gs for %gs of: %s" % (seconds, quiet, what))
        time.sleep(POLL)
