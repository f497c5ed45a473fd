#pragma once

// What a test on a real X server uses. That is a server of its own, a connection with a user's hands
// and eyes, and a window manager of its own or one that users run. It is also the program under test
// and its window, and bounded waits. One class a file pair.
#include "Program.h"
#include "StartedWindow.h"
#include "WaitUntil.h"
#include "XDisplay.h"
#include "XFramingManager.h"
#include "XServer.h"
#include "XWindowManager.h"
