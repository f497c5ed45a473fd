#include "PlatformMessages.h"

bool SaysDisplayLost(std::string_view Message) {
    return Message.starts_with("The X11 connection broke") ||
           Message.starts_with("The Wayland connection broke");
}
