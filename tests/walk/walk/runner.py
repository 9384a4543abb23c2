"""The walk's steps: each is a named thing the user does and what they then
see. A step's checks record what failed and go on; a step that cannot go on
(a wait ran out, a requirement failed) ends. A failed essential step ends the
walk, since every later step needs what it did."""

import re
import sys
import time
import traceback

from . import wait
from .known_faults import known_fault, mended


class StepFailed(Exception):
    pass


class EndWalk(Exception):
    pass


class Step:
    def __init__(self, walk, name, essential):
        self.walk = walk
        self.name = name
        self.essential = essential
        self.failures = []
        self.started = time.monotonic()

    def check(self, condition, what):
        """Records what failed when condition is false; the step goes on."""
        if not condition:
            self.failures.append(what)
        return bool(condition)

    def require(self, condition, what):
        """Ends the step when condition is false."""
        if not condition:
            raise StepFailed(what)

    def __enter__(self):
        print("-- %s" % self.name, flush=True)
        return self

    def __exit__(self, kind, error, tb):
        if kind is not None and not issubclass(kind, EndWalk):
            if issubclass(kind, (StepFailed, wait.Timeout)):
                self.failures.append(str(error))
            else:
                self.failures.append("".join(traceback.format_exception(kind, error, tb)).strip())
        self.walk.finish(self)
        if self.failures and self.essential and not known_fault(self.name, self.failures):
            raise EndWalk(self.name)
        return kind is not None and not issubclass(kind, EndWalk)


class Walk:
    def __init__(self, user, program):
        self.user = user
        self.program = program
        self.results = []  # (name, failures, known fault, seconds)
        self.started = time.monotonic()

    def step(self, name, essential=False):
        return Step(self, name, essential)

    def finish(self, step):
        # The program must still be there, with no sanitizer report, unless
        # the step ended it on purpose.
        report = self.program.sanitizer_report()
        if report:
            step.failures.append("the sanitizers reported:\n" + report)
        slug = re.sub(r"[^A-Za-z0-9]+", "-", step.name).strip("-").lower()[:60]
        try:
            self.user.look(slug)
        except Exception as e:  # a screenshot that fails says so, it ends nothing
            step.failures.append("no screenshot: %s" % e)
        seconds = time.monotonic() - step.started
        fault = known_fault(step.name, step.failures)
        if step.failures and not fault and not report:
            # The program's state at the failure, for a run that cannot be
            # watched (CI): what holds or discards its input, and its stack.
            state = "cursor: %s\n%s" % (self.user.pointer.cursor_name(), self.program.state())
            step.failures.append("the program's state:\n" + state)
        self.results.append((step.name, step.failures, fault, seconds))
        state = "ok" if not step.failures else ("KNOWN FAULT" if fault else "FAILED")
        print("   %s (%.1fs)" % (state, seconds), flush=True)
        for f in step.failures:
            print("   | " + f.replace("\n", "\n   | "), flush=True)
        if report:
            raise EndWalk("sanitizer report")

    def summary(self):
        """Prints what happened; True when no step failed but for a known fault."""
        failed = [r for r in self.results if r[1] and not r[2]]
        known = [r for r in self.results if r[1] and r[2]]
        gone = mended([(r[0], r[1]) for r in self.results])
        print("\n==== the walk: %d steps in %.0fs" % (len(self.results), time.monotonic() - self.started))
        for name, failures, fault, seconds in self.results:
            state = "ok" if not failures else ("known fault" if fault else "FAILED")
            print("  %-12s %s" % (state, name))
        if known:
            print("\nSteps that fail for a known fault (tests/walk/walk/known_faults.py):")
            for name, failures, fault, _ in known:
                print("  %s: %s\n    seen: %s" % (name, fault, failures[0].splitlines()[0]))
        if gone:
            print("\nKnown faults this walk did not meet (mended? then their lines in known_faults.py can go):")
            for line in gone:
                print("  " + line)
        if failed:
            print("\nFAILED:")
            for name, failures, *_ in failed:
                print("  " + name)
        sys.stdout.flush()
        return not failed
