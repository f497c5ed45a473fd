#pragma once

// What a test on a real X server uses: a server of its own, a connection with a user's hands and eyes,
// a window manager of its own or one that users run, the program under test and its window, and
// bounded waits. One class a file pair.
#include "Program.h"
#include "StartedWindow.h"
#include "WaitUntil.h"
#include "XDisplay.h"
#include "XFramingManager.h"
#include "XServer.h"
#include "XWindowManager.h"
