/*
 * Builds every resource file in memory: each picture or sound is generated, encoded to JPEG or
 * WAVE bytes and paired with its resource type, id and file name. Nothing is written here; the
 * caller chooses where the bytes go.
 */
#include "tools/assets/ResourceSet.h"

#include "tools/imagegen/JpegWriter.h"
#include "tools/imagegen/Sprites.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WaveWriter.h"

namespace assets {

std::vector<ResourceFile> MakeResourceFiles() {
    using namespace imagegen;
    std::vector<ResourceFile> files;
    files.push_back({"JPEGFILE", 110, "halo110.jpg", EncodeJpeg(SunHalo())});
    // Flare n gets id 110 + n, so with more than seven flares the ids would reach the spray's 118.
    for (int n = 1; n <= kFlareCount; ++n)
        files.push_back({"JPEGFILE", 110 + n, "flare" + std::to_string(110 + n) + ".jpg",
                         EncodeJpeg(FlareSprite(n))});
    files.push_back({"JPEGFILE", 118, "spray118.jpg", EncodeJpeg(SprayPuff())});
    files.push_back({"JPEGFILE", 120, "loading120.jpg", EncodeJpeg(LoadingPicture())});
    files.push_back(
        {"WAVFILE", 105, "waterfall105.wav", soundgen::EncodeWave(soundgen::LargeWaterfall())});
    files.push_back({"WAVFILE", 108, "nature108.wav", soundgen::EncodeWave(soundgen::Nature())});
    files.push_back(
        {"WAVFILE", 109, "smallfall109.wav", soundgen::EncodeWave(soundgen::SmallWaterfall())});
    return files;
}

} // namespace assets
