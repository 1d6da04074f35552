// The node and material names of the wheel's blades and spokes.  Blades are
// numbered 1 to 16, spokes 1 to 8 in rings 1 and 2, always with two digits.
#pragma once

#include <string>

inline constexpr int kWheelBladeCount = 16;
inline constexpr int kWheelSpokeRings = 2;
inline constexpr int kWheelSpokesPerRing = 8;

// "Lopatka07"
std::string WheelBladeNode(int blade);
// "wood01_Lopatka07_1"
std::string WheelBladeMaterial(int blade);
// "Spitca2_05"
std::string WheelSpokeNode(int ring, int spoke);
// "wood01_Spitca2_05_1"
std::string WheelSpokeMaterial(int ring, int spoke);
