#include "ApplicationIdentity.h"

#include "ThePellandor.xpm"

const char* const* const ApplicationIcon = ThePellandor;

const char* const ApplicationDesktopId = "org.pellandor.Shapes";
