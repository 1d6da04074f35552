// The JPEG and WAVE resources of the program, as files: what velmora-assets
// writes and resources/resources.list embeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct ResourceFile {
    std::string type;     // "JPEGFILE" or "WAVFILE"
    int id;               // resource id
    std::string fileName; // name in the content folder
    std::vector<uint8_t> bytes;
};

// Every generated resource, in id order within each type: JPEGFILE 110 to
// 118 and 120, WAVFILE 105, 108 and 109.  Deterministic.
std::vector<ResourceFile> MakeResourceFiles();

} // namespace assets
