"""Faults of the program that are known and being mended elsewhere, in one
place: the steps that meet them and what a step then reports. A listed step
whose every failure is that report is told and does not fail the walk; any
other failure of it still does. A listed step that passes is told too, so
its line can go. ORBELANTO_WALK_STRICT=1 counts known faults as failures."""

import fnmatch
import os

# (step name or a glob over names, what its failure says, the fault); none
# is known now.
KNOWN_FAULTS = []


def known_fault(step, failures):
    """The known faults behind all of a step's failures, or None when one of
    them is not known (or the walk is strict)."""
    if os.environ.get("ORBELANTO_WALK_STRICT") == "1" or not failures:
        return None
    faults = []
    for failure in failures:
        match = [fault for pattern, marker, fault in KNOWN_FAULTS
                 if fnmatch.fnmatchcase(step, pattern) and marker in failure]
        if not match:
            return None
        faults.extend(f for f in match if f not in faults)
    return "; ".join(faults)


def mended(results):
    """The known faults no step met in results ((name, failures) pairs)."""
    gone = []
    for pattern, marker, fault in KNOWN_FAULTS:
        steps = [(n, f) for n, f in results if fnmatch.fnmatchcase(n, pattern)]
        if steps and not any(marker in failure for _, f in steps for failure in f):
            gone.append("%s: %s" % (pattern, fault))
    return gone
