// The gamma-ramp arithmetic behind D3DApplication::SetBrightness.
#pragma once

#include "Engine/D3DApplication/d3dapp.h"

// A ramp read as 0-255 values (every entry at most 255) scaled to the 16-bit
// form (x 257, so 255 becomes 65535); a 16-bit ramp is kept as it is.
D3DGAMMARAMP ToSixteenBitRamp(const D3DGAMMARAMP& ramp);

// The saved ramp with entries 2 to 255 of each channel mapped through the
// curve at the level; entries 0 and 1 keep their saved values.
D3DGAMMARAMP BrightenedRamp(const D3DGAMMARAMP& saved, float level, BrightnessCurve curve);

// One entry through the curve, truncated and kept within 0..65535.
WORD BrightenedEntry(WORD entry, float level, BrightnessCurve curve);
