#pragma once

#include "forms/Application.h"

// What the program says of itself to the desktop: its name, its icon and its desktop entry's id.
extern const TApplicationIdentity ThePellandorIdentity;
