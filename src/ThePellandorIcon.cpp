#include "ApplicationIcon.h"

#include "ThePellandor.xpm"

const char* const* const ApplicationIcon = ThePellandor;
