// Asking the X server for the atoms SDL wants as it starts, all in one request.
#pragma once

// SDL's X11 driver asks for some forty atoms as it starts and makes a window, each ask a
// request and a wait for the server's answer. Where waking the server and then the game takes
// tens of microseconds a time (a virtual machine, a busy desktop), those waits are a tenth of
// the game's start. Once armed, the next connection Xlib opens asks for all of them in one go
// before SDL has it, and Xlib then answers SDL's asks from the atoms it keeps for the
// connection. Arm it just before SDL_Init; a connection made otherwise is left as it is.
void PrefetchAtomsOnNextConnection();
