/*
 * Formats part numbers into the fixed name patterns; %02d pads to two digits, so blade 7 becomes
 * "07" and spoke 5 of ring 2 gives "Spitca2_05".
 */
#include "app/wheel/WheelNames.h"

#include <cstdio>

namespace {

// b is passed even to one-number patterns, where snprintf ignores it; a result longer than 63
// characters would be cut short.
std::string Format(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

} // namespace

std::string WheelBladeNode(int blade) {
    return Format("Lopatka%02d", blade);
}

std::string WheelBladeMaterial(int blade) {
    return Format("wood01_Lopatka%02d_1", blade);
}

std::string WheelSpokeNode(int ring, int spoke) {
    return Format("Spitca%d_%02d", ring, spoke);
}

std::string WheelSpokeMaterial(int ring, int spoke) {
    return Format("wood01_Spitca%d_%02d_1", ring, spoke);
}
