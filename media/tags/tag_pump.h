#pragma once
// The one pump of the tag readers and writers: long reads and writes let
// queued paint and timer events through, but only on the GUI thread; a reader
// on a worker thread just goes on.

namespace media::tags {

// How long the GUI thread may go between two pumps while a read or a write
// runs: shorter than a frame of a smooth window, and long enough that a
// library's worth of small reads is not spent in the event loop.
constexpr int kTagPumpIntervalMs = 10;

// Lets queued paint and timer events through once kTagPumpIntervalMs have
// passed since the last time it did; with WaitMs it waits that long while
// doing so, whenever it is called. Does nothing off the GUI thread or without
// an application object.
void TagFacadePump(int waitMs = 0);

}  // namespace media::tags
