// Where things stand in the clearing (world units: 1 cm, z up, x east, y
// north).  Both scene generators and the cameras read these.
#pragma once

#include "tools/scenegen/Vec3.h"

namespace scenegen::layout {

// The main pond: an ellipse round the origin with a bay to the north-east
// under the wheel.  Its surface is the spray floor of the wheel's fall.
inline constexpr float kWaterLevel = -171;
inline constexpr float kPondRadiusX = 1000, kPondRadiusY = 800;
inline constexpr float kBayMinX = 170, kBayMaxX = 430, kBayMinY = 600, kBayMaxY = 1250;
// The lower pool below the rock step at the far (west) end, where the
// second fall lands; its surface is that spray's floor.
inline constexpr float kLowerLevel = -183;
inline constexpr Vec3 kLowerPoolCentre{-1500, -200, kLowerLevel};
inline constexpr float kLowerRadiusX = 330, kLowerRadiusY = 260;

inline constexpr float kMeadowLevel = -140;

// The mill house on the north bank.
inline constexpr float kHouseMinX = -420, kHouseMaxX = 180, kHouseMinY = 950, kHouseMaxY = 1450;
inline constexpr float kHouseBase = -160, kStoneTop = 160, kTimberTop = 400, kRidge = 560;

// The water wheel on the house's east side, its axle along x.
inline constexpr Vec3 kWheelCentre{300, 1100, -21};
inline constexpr float kWheelRadius = 180;
inline constexpr float kFlumeTop = 190;

// Where the falls meet the water.
inline constexpr Vec3 kMainFallFoot{300, 870, kWaterLevel};
inline constexpr Vec3 kTrickleFoot{-1010, -250, kWaterLevel};
inline constexpr Vec3 kSecondFallFoot{-1730, -200, kLowerLevel};

// The sun, low in the west-south-west (unit vector towards it).
inline constexpr Vec3 kToSun{-0.868f, -0.360f, 0.342f};

// The height of the ground (meadow, banks and pond beds) at (x, y).
float GroundHeight(float x, float y);

// Trodden paths: one from the mill door west into the forest, one along the
// pond's south side.  PathDistance is the distance from (x, y) to the
// nearest path's centre line.
inline constexpr float kPathHalfWidth = 65;
float PathDistance(float x, float y);

// The banks: ground below this height is bare wet soil.
inline constexpr float kBankTop = kWaterLevel + 16;

} // namespace scenegen::layout
