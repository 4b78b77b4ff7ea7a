// The X connection's errors: a broken connection ends the program at once, with one line and
// status 1; the one harmless error is let go.
#pragma once

// Flushes standard output (the trace lines are a contract and must not be lost), writes one
// line on standard error and ends the process with status 1, running no destructor and no
// exit handler: everything after the break would wait on the dead connection.
[[noreturn]] void EndForLostDisplay();

// Makes a broken X connection end the program through EndForLostDisplay instead of Xlib's
// default, which calls exit() and lets static destructors wait on the connection for good.
// SIGPIPE is ignored from then on, so that a write to the dead connection reaches that end
// too. Of the protocol errors, a BadWindow for a wake-up sent to a window already destroyed is
// let go; any other ends the program as Xlib's default does. Does nothing when Xlib is not in
// the process (another video driver).
void CatchXConnectionErrors();
