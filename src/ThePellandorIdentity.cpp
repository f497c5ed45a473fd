#include "ThePellandorIdentity.h"

#include "ThePellandor.xpm"

const TApplicationIdentity ThePellandorIdentity{"pellandor", ThePellandor, "org.pellandor.Shapes"};
