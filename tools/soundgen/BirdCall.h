// Bird voices: frequency sweeps with a soft envelope and a weak overtone.
#pragma once

#include <span>
#include <vector>

namespace soundgen {

struct Note {
    float fromHz, toHz; // pitch sweep over the note
    float seconds;
    float gapAfter; // silence before the next note, seconds
};

// One sweeping note from fromHz to toHz, peak amplitude `amplitude`.
std::vector<float> Chirp(int rate, const Note& note, float amplitude);

// Notes one after another, as one sound.
std::vector<float> Phrase(int rate, std::span<const Note> notes, float amplitude);

} // namespace soundgen
