#pragma once

// What the program says of itself to the desktop, which the program defines.

// Its own icon as XPM text compiled into it. Compiled in rather than read as a resource: Qt's image
// reader would first load every image plugin it has.
extern const char* const* const ApplicationIcon;

// The name of its desktop entry, without ".desktop", by which a Wayland compositor finds its name and
// icons.
extern const char* const ApplicationDesktopId;
