// The three looping ambient sounds of the show (WAVFILE 105, 108, 109).
// Each is a seamless loop: played round, its last sample runs on into its
// first with no step in level, spectrum or waveform.  Deterministic.
#pragma once

#include "tools/soundgen/Waveform.h"

namespace soundgen {

// WAVFILE 105, the large waterfall: a broadband roar, mostly low and mid,
// with slow swells; 22050 Hz, 2.2 s.
Waveform LargeWaterfall();

// WAVFILE 109, the small fall: bright splashing and trickling droplets over
// a hiss; 8000 Hz, 3.5 s.
Waveform SmallWaterfall();

// WAVFILE 108, nature: wind in leaves with a few bird calls (chirps and a
// short song phrase); 22050 Hz, 4.3 s.
Waveform Nature();

} // namespace soundgen
