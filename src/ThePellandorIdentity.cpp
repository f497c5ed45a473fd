#include "ThePellandorIdentity.h"

#include "ThePellandor.xpm"

const TApplicationIdentity ThePellandorIdentity{ThePellandor, "org.pellandor.Shapes"};
