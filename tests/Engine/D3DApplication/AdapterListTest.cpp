// The adapter and mode list built from a recording Direct3D object.
#include "Engine/D3DApplication/D3DEnumeration.h"

#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DeviceConfig;
using testsupport::RecordingDirect3D;

// 640 x 480 at four refresh rates in two formats, and a too-small mode.
DeviceConfig FourRefreshRates() {
    // Starts from the full configuration and replaces only its mode list and desktop mode.
    DeviceConfig config = DeviceConfig::Full();
    config.modes.clear();
    // Eight 640 x 480 entries go in: four refresh rates times two formats.
    for (UINT refresh : {60u, 72u, 75u, 85u}) {
        config.modes.push_back({640, 480, refresh, D3DFMT_X8R8G8B8});
        config.modes.push_back({640, 480, refresh, D3DFMT_R5G6B5});
    }
    // If this mode survived, the list would hold a third mode beside the two 640 x 480 ones, so a
    // size of 2 shows it was dropped.
    config.modes.push_back({320, 240, 60, D3DFMT_X8R8G8B8});
    config.displayMode = {640, 480, 60, D3DFMT_X8R8G8B8};
    return config;
}

TEST(AdapterList, RefreshRatesCollapseAndSmallModesAreDropped) {
    RecordingDirect3D d3d(FourRefreshRates());
    AdapterList list;
    ASSERT_EQ(list.Build(&d3d, nullptr, 16, 0), S_OK);
    ASSERT_EQ(list.Adapters().size(), 1u);
    const D3DDeviceInfo& device = list.CurrentDevice();
    ASSERT_EQ(device.modes.size(), 2u);
    // Same size: the larger format value first, so R5G6B5 (23) before X8R8G8B8 (22).
    EXPECT_EQ(device.modes[0].Format, D3DFMT_R5G6B5);
    // These two checks confirm that the four refresh rates of each format were merged into one
    // mode per format.
    EXPECT_EQ(device.modes[1].Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device.modes[0].Width, 640u);
    // The current mode is the desktop's.
    EXPECT_EQ(device.dwCurrentMode, 1u);
    // Index 1 is the X8R8G8B8 entry after sorting, which matches the 640 x 480 X8R8G8B8 desktop
    // mode set in FourRefreshRates.
    EXPECT_TRUE(device.bCanDoWindowed);
}

TEST(AdapterList, ModesSortByWidthThenHeightThenFormatDescending) {
    DeviceConfig config = DeviceConfig::Full();
    // The input is unsorted, and two widths occur more than once (800 and 1024), so the height and
    // format tie-breaks are both exercised.
    config.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5},
                    {800, 600, 60, D3DFMT_X8R8G8B8},  {640, 480, 60, D3DFMT_X8R8G8B8},
                    {1024, 600, 60, D3DFMT_R5G6B5},   {800, 480, 60, D3DFMT_X8R8G8B8}};
    RecordingDirect3D d3d(config);
    AdapterList list;
    ASSERT_EQ(list.Build(&d3d, nullptr, 16, 0), S_OK);
    const auto& modes = list.CurrentDevice().modes;
    ASSERT_EQ(modes.size(), 6u);
    // Width decides first (640 < 800 < 1024), then height (800 x 480 before 800 x 600), and for
    // equal sizes R5G6B5 comes before X8R8G8B8.
    const std::vector<std::tuple<DWORD, DWORD, D3DFORMAT>> expected = {
        {640, 480, D3DFMT_X8R8G8B8}, {800, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_R5G6B5},
        {800, 600, D3DFMT_X8R8G8B8}, {1024, 600, D3DFMT_R5G6B5},  {1024, 768, D3DFMT_X8R8G8B8}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::make_tuple(modes[i].Width, modes[i].Height, modes[i].Format), expected[i])
            << "mode " << i;
    }
    // FindMode returns indices into the sorted list: 800 x 600 X8R8G8B8 sits at 3 and 1024 x 768
    // X8R8G8B8 at 5.
    EXPECT_EQ(list.FindMode(800, 600, D3DFMT_X8R8G8B8), 3u);
    EXPECT_EQ(list.FindMode(1024, 768, D3DFMT_X8R8G8B8), 5u);
    EXPECT_EQ(list.FindMode(1600, 1200, D3DFMT_X8R8G8B8), 0u); // not there
    EXPECT_EQ(list.CurrentDevice().dwCurrentMode, 5u);         // the 1024 x 768 desktop
}

TEST(AdapterList, VertexProcessingFallsBackToWhatTheApplicationAccepts) {
    RecordingDirect3D d3d(DeviceConfig::Full()); // hardware transform and lighting
    AdapterList list;
    ASSERT_EQ(list.Build(&d3d, nullptr, 16, 0), S_OK);
    EXPECT_EQ(list.CurrentMode().dwBehavior, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));

    std::vector<DWORD> offered;
    // Records each behaviour that Build offers and accepts only software processing, so the order
    // of the offers can be checked.
    const auto softwareOnly = [&](D3DCAPS8*, DWORD behavior, D3DFORMAT) {
        offered.push_back(behavior);
        return behavior == D3DCREATE_SOFTWARE_VERTEXPROCESSING ? S_OK : E_FAIL;
    };
    ASSERT_EQ(list.Build(&d3d, softwareOnly, 16, 0), S_OK);
    EXPECT_EQ(list.CurrentMode().dwBehavior, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    // Only the first three offers are checked, so any later ones do not matter.
    ASSERT_GE(offered.size(), 3u);
    EXPECT_EQ(offered[0], DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(offered[1], DWORD(D3DCREATE_MIXED_VERTEXPROCESSING));
    EXPECT_EQ(offered[2], DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));

    // Without transform and lighting only software processing is offered.
    RecordingDirect3D reduced(DeviceConfig::Reduced());
    // The vector is cleared so that its first entry is the first offer made for the reduced
    // device.
    offered.clear();
    ASSERT_EQ(list.Build(&reduced, softwareOnly, 16, 0), S_OK);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
}

TEST(AdapterList, NoAcceptedFormatOrNoLargeModeMeansNoCompatibleDevice) {
    RecordingDirect3D d3d(DeviceConfig::Full());
    AdapterList list;
    const auto refuseAll = [](D3DCAPS8*, DWORD, D3DFORMAT) { return E_FAIL; };
    // Refusing every behaviour and format leaves no usable mode, so the build fails and the list
    // stays empty.
    EXPECT_EQ(list.Build(&d3d, refuseAll, 16, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);
    EXPECT_TRUE(list.Empty());

    // Only 16-bit formats are accepted: the 32-bit modes are dropped.
    const auto only16 = [](D3DCAPS8*, DWORD, D3DFORMAT format) {
        // Accepting only R5G6B5 still lets Build succeed, and the loop below checks that every
        // kept mode has that format.
        return format == D3DFMT_R5G6B5 ? S_OK : E_FAIL;
    };
    ASSERT_EQ(list.Build(&d3d, only16, 16, 0), S_OK);
    for (const D3DModeInfo& mode : list.CurrentDevice().modes) {
        EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    }

    DeviceConfig small = DeviceConfig::Full();
    // Both modes are smaller than the 640 x 480 modes kept in the other tests, and with only these
    // two no compatible device remains.
    small.modes = {{320, 240, 60, D3DFMT_X8R8G8B8}, {640, 400, 60, D3DFMT_X8R8G8B8}};
    RecordingDirect3D tiny(small);
    EXPECT_EQ(list.Build(&tiny, nullptr, 16, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST(AdapterList, DepthStencilIsTheFirstSupportedFormatThatMeetsTheMinimum) {
    DeviceConfig config = DeviceConfig::Full();
    // The recording object reports only these two depth formats as supported.
    config.depthFormats = {D3DFMT_D16, D3DFMT_D24S8};
    RecordingDirect3D d3d(config);
    // D32 and D24X8 are not supported; D24S8 (24 bits, stencil <= 8) comes next.
    EXPECT_EQ(FindDepthStencilFormat(&d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 16, 0),
              D3DFMT_D24S8);
    // 24 bits can not give 32.
    EXPECT_EQ(FindDepthStencilFormat(&d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 32, 0),
              D3DFMT_UNKNOWN);
    // With a stencil asked for, D16 (no stencil) never qualifies.
    config.depthFormats = {D3DFMT_D16};
    RecordingDirect3D onlyD16(config);
    // With no stencil asked for, D16 meets a 16-bit minimum exactly.
    EXPECT_EQ(FindDepthStencilFormat(&onlyD16, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 16, 0),
              D3DFMT_D16);
    EXPECT_EQ(FindDepthStencilFormat(&onlyD16, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 16, 1),
              D3DFMT_UNKNOWN);
    // A format whose depth buffer cannot be had is dropped from the list.
    config.depthFormats.clear();
    // With no depth formats at all, every display format fails the depth-stencil search, so Build
    // finds no compatible device.
    RecordingDirect3D none(config);
    AdapterList list;
    EXPECT_EQ(list.Build(&none, nullptr, 16, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

// HAL lines end with ": " and the adapter name, while REF and SW lines carry no name. The
// pure-device flag adds "pure", and REF marks hardware processing as "simulated".
TEST(DeviceStats, NamesTypeVertexProcessingAndAdapter) {
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, "Card"),
              "HAL (hw vp): Card");
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_HAL,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, "Card"),
              "HAL (pure hw vp): Card");
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING, "Card"),
              "HAL (mixed vp): Card");
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Card"),
              "HAL (sw vp): Card");
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING, "Card"),
              "REF (simulated hw vp)");
    EXPECT_EQ(DeviceStatsText(D3DDEVTYPE_SW, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Card"),
              "SW (sw vp)");
}

} // namespace
