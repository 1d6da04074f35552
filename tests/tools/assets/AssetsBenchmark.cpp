// How long the generated content takes: the whole resource set, and each
// texture of the catalogue at its default size.  The content build (with the
// scene generator) must stay well under a minute on a small machine.
#include "tools/assets/ContactSheet.h"
#include "tools/assets/ResourceSet.h"

#include "tools/imagegen/JpegWriter.h"

#include <benchmark/benchmark.h>

namespace {

void ResourceFiles(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(assets::MakeResourceFiles());
}
BENCHMARK(ResourceFiles)->Unit(benchmark::kMillisecond);

void WholeCatalogueAsJpeg(benchmark::State& state) {
    for (auto _ : state)
        for (const assets::NamedImage& t : assets::CatalogueTextures())
            benchmark::DoNotOptimize(imagegen::EncodeJpeg(t.image));
}
BENCHMARK(WholeCatalogueAsJpeg)->Unit(benchmark::kMillisecond);

} // namespace
