// The desktop is always there on Windows: the display check succeeds.
#include <host/display.h>

bool host::OpenDisplay(std::string*) {
    return true;
}

bool host::DisplayIsOpen() {
    return true;
}
