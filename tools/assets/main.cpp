// velmora-assets: writes the program's generated JPEG and WAVE resources
// into a folder, or preview sheets of every generated picture.
#include "tools/assets/ContactSheet.h"
#include "tools/assets/ResourceSet.h"

#include "tools/imagegen/PngWriter.h"
#include "tools/imagegen/Sprites.h"
#include "tools/soundgen/SoundAnalysis.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Replaces the file at path with bytes through a temporary sibling ending in ".tmp", throwing
// std::runtime_error when the stream reports a failed write.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Written beside the target and renamed, so an interrupted run leaves no
    // half file that a later build would take as up to date.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + temp.string());
    }
    // The rename happens only after the inner block has closed the stream, so the temporary is
    // complete when it takes the target's place.
    std::filesystem::rename(temp, path);
}

// Writes the PNG sheets and single pictures into dir, which main creates first; the texture list
// is generated once and reused for every sheet.
void WritePreviews(const std::filesystem::path& dir) {
    using namespace imagegen;
    const std::vector<assets::NamedImage> textures = assets::CatalogueTextures();
    WriteFile(dir / "textures.png", EncodePng(assets::ContactSheet(textures, 256, 6, false)));
    WriteFile(dir / "textures-tiled.png", EncodePng(assets::ContactSheet(textures, 256, 6, true)));
    // As the lit objects show them: under the warm ambient colour, light map 128.
    std::vector<assets::NamedImage> lit = textures;
    // Multiplies each pixel by the ambient colour (1, 0.85, 0.65); red is left as it is since its
    // factor is 1.
    for (assets::NamedImage& t : lit)
        for (Rgba& c : t.image.Pixels())
            c = {c.r, c.g * 0.85f, c.b * 0.65f, c.a};
    WriteFile(dir / "textures-lit.png", EncodePng(assets::ContactSheet(lit, 256, 6, false)));
    std::vector<assets::NamedImage> sprites;
    sprites.push_back({"halo", SunHalo()});
    for (int n = 1; n <= kFlareCount; ++n)
        sprites.push_back({"flare", FlareSprite(n)});
    sprites.push_back({"spray", SprayPuff()});
    // Nine columns of 128-pixel cells for the halo, the flares and the spray.
    WriteFile(dir / "sprites.png", EncodePng(assets::ContactSheet(sprites, 128, 9, false)));
    WriteFile(dir / "loading.png", EncodePng(LoadingPicture()));
    for (const assets::NamedImage& t : textures)
        WriteFile(dir / (t.name + ".png"), EncodePng(t.image, true));
}

// Prints what the sounds measure as they are stored: level, peak, spectral
// balance and the join at the loop point.
void ReportSounds() {
    // Pairs a label with its generated waveform so the three sounds go through one loop.
    struct Entry {
        const char* name;
        soundgen::Waveform wave;
    };
    const Entry sounds[] = {{"WAVFILE 105 large fall", soundgen::LargeWaterfall()},
                            {"WAVFILE 108 nature", soundgen::Nature()},
                            {"WAVFILE 109 small fall", soundgen::SmallWaterfall()}};
    for (const Entry& e : sounds) {
        // Measures the 8-bit samples that are stored, not the float waveform, so rounding and
        // clipping show in the figures.
        const std::vector<uint8_t> bytes = soundgen::Quantise8(e.wave);
        std::vector<float> stored(bytes.size());
        int extremes = 0, peak = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Unsigned bytes centred on 128 become floats: byte 0 gives -1.0, 128 gives 0 and 255
            // gives 127/128.
            stored[i] = (bytes[i] - 128) / 128.0f;
            // Counts samples at either end of the 8-bit range as clipped.
            extremes += bytes[i] == 0 || bytes[i] == 255;
            peak = std::max(peak, std::abs(bytes[i] - 128));
        }
        const double rms = soundgen::Rms(stored);
        const soundgen::LoopJoin join = soundgen::MeasureLoopJoin(stored, e.wave.rate);
        const int rate = e.wave.rate;
        // dBFS is 20·log10 of the RMS against full scale 1.0; an RMS of 0.1 prints -20.0.
        std::printf("%s: %d Hz, %zu samples (%.3f s), RMS %.1f dBFS, peak %d/128, %d clipped\n",
                    e.name, rate, stored.size(), e.wave.Seconds(), 20 * std::log10(rms), peak,
                    extremes);
        std::printf("  power below 500 Hz %.0f %%, 500-2000 Hz %.0f %%, 2000-5000 Hz %.0f %%, "
                    "above 5000 Hz %.0f %%\n",
                    100 * soundgen::BandShare(stored, rate, 0, 500),
                    100 * soundgen::BandShare(stored, rate, 500, 2000),
                    100 * soundgen::BandShare(stored, rate, 2000, 5000),
                    100 * soundgen::BandShare(stored, rate, 5000, 1e9));
        std::printf(
            "  loop join: step %.4f (99.5 %% of steps below %.4f), level round the join %.2f x\n",
            join.step, join.stepQuantile, join.levelRatio);
    }
}

int Usage(FILE* to) {
    std::fputs("usage: velmora-assets OUTDIR\n"
               "       velmora-assets --preview DIR\n"
               "       velmora-assets --report\n"
               "Writes the generated JPEGFILE and WAVFILE resources into OUTDIR, or\n"
               "with --preview, PNG sheets and single PNGs of every generated picture\n"
               "into DIR; with --report, measurements of the sounds.\n",
               to);
    // Help asked for on stdout succeeds with 0; usage printed on stderr for bad arguments gives 2.
    return to == stdout ? 0 : 2;
}

} // namespace

// Checks the option forms before the plain OUTDIR form, so "--report" or "--preview" are never
// taken for a folder name.
int main(int argc, char** argv) {
    try {
        if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))
            return Usage(stdout);
        if (argc == 2 && !std::strcmp(argv[1], "--report")) {
            ReportSounds();
            return 0;
        }
        if (argc == 3 && !std::strcmp(argv[1], "--preview")) {
            std::filesystem::create_directories(argv[2]);
            WritePreviews(argv[2]);
            return 0;
        }
        // Any other single argument starting with '-', or a wrong count, is a usage error.
        if (argc != 2 || argv[1][0] == '-')
            return Usage(stderr);
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const assets::ResourceFile& f : assets::MakeResourceFiles())
            WriteFile(dir / f.fileName, f.bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-assets: %s\n", e.what());
        return 1;
    }
}
