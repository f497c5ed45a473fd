#pragma once

// The program's own icon as XPM text compiled into it, which the program defines. Compiled in rather
// than read as a resource: Qt's image reader would first load every image plugin it has.
extern const char* const* const ApplicationIcon;
