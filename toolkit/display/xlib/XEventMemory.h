// Giving back the memory of Xlib's event queue after a burst from the X server.
#pragma once

// Xlib keeps every entry its event queue ever grew to on a free list of the connection's own,
// and a burst that the server sends faster than it is taken grows the queue to the burst's
// whole length (a hundred thousand events: over 20 MB). Frees that list (the queue itself is
// untouched) and hands the heap's free memory back. `display` is the Xlib Display of the
// connection; nothing happens when it is null or Xlib is not in the process. The connection's
// own thread only, between two calls into Xlib.
void GiveBackXEventMemory(void* display);
