#pragma once

// libxcb's XCB_CONN_CLOSED_MEM_INSUFFICIENT: it closed the connection because it could not allocate.
inline constexpr int X11ConnectionOutOfMemory = 3;

// Finds Qt's connection to an X server, and libxcb's test of whether it broke, once Qt runs on one.
// Call it once Qt has started; before, and on another platform, there is no connection to test.
void FindX11Connection();

// libxcb's code for why it closed the connection, 0 while it is open or not known. Safe on any thread.
int X11ConnectionError();
