#pragma once
// The one pump of the tag readers and writers: long reads and writes let
// queued paint and timer events through, but only on the GUI thread; a reader
// on a worker thread just goes on.

namespace media::tags {

// Lets queued paint and timer events through (and waits WaitMs while doing so);
// does nothing off the GUI thread or without an application object.
void TagFacadePump(int waitMs = 0);

}  // namespace media::tags
