// libFuzzer target: any bytes as a WAVE sound.  Open either fails or yields a
// format and a data chunk whose every byte can be read, and no more.
#include "sound/WaveResourceReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveResourceReader reader;
    if (FAILED(reader.OpenMemory(data, static_cast<DWORD>(size)))) {
        return 0;
    }
    if (reader.Format() == nullptr || reader.Size() > size) {
        std::abort();
    }
    BYTE chunk[4096];
    for (int pass = 0; pass < 2; ++pass) {
        DWORD total = 0;
        while (DWORD got = reader.Read(sizeof chunk, chunk)) {
            total += got;
        }
        if (total != reader.Size() || FAILED(reader.Reset())) {
            std::abort();
        }
    }
    return 0;
}
