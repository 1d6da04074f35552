// Writes the test scene for embedding as resources: OUT_DIR/test-scene.sss and
// OUT_DIR/test-scene-high.sss, a copy whose every high offset word is set
// (resources ignore it).
#include "tests/Engine/GeomEngine/TestScene.h"

#include <cstdio>
#include <string>

namespace {

bool Save(const std::string& path, const std::vector<BYTE>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    // Success needs every byte written and fclose to succeed, so an error while flushing at close
    // also fails.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

WORD U16At(const std::vector<BYTE>& b, size_t at) {
    // Reads a little-endian 16-bit value from two bytes.
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<BYTE> scene = MakeTestScene().Build();

    std::vector<BYTE> high = scene;
    // The entry count is the 16-bit value after the first four bytes; each entry then holds a
    // length-prefixed name, a length-prefixed type, a 4-byte low offset and the 4-byte high word
    // that is set to 0xFF here.
    size_t at = 4;
    const WORD count = U16At(high, at);
    at += 2;
    for (WORD i = 0; i < count; ++i) {
        at += 2 + U16At(high, at); // name
        at += 2 + U16At(high, at); // type
        at += 4;                   // offset_low
        for (int b = 0; b < 4; ++b) {
            high[at + b] = 0xFF;
        }
        at += 4;
    }

    // The second file is skipped if the first cannot be saved.
    if (!Save(dir + "/test-scene.sss", scene) || !Save(dir + "/test-scene-high.sss", high)) {
        std::fprintf(stderr, "cannot write the test scenes to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
