// Choosing the display mode from "ModeNum" / "UseDesktopRes", and its log.
#include "Engine/D3DApplication/ModeChoice.h"

#include "tests/Engine/D3DApplication/MemoryLog.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::DeviceConfig;
using testsupport::RecordingDirect3D;

// The fixture builds an AdapterList over a RecordingDirect3D made from a DeviceConfig, plus the
// in-memory log that ChooseDisplayMode writes to.
class ModeChoiceTest : public ::testing::Test {
protected:
    void Build(const DeviceConfig& config) {
        d3d_ = std::make_unique<RecordingDirect3D>(config);
        // An ASSERT inside a helper returns only from Build, so the test keeps running after a
        // failed build.
        ASSERT_EQ(list_.Build(d3d_.get(), nullptr, 16, 0), S_OK);
    }
    bool Logged(const std::string& line) const {
        // The comparison is with whole lines after their time prefix is removed, so a matching
        // substring is not enough.
        const auto lines = log_.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::unique_ptr<RecordingDirect3D> d3d_;
    AdapterList list_;
    MemoryLog log_;
};

TEST_F(ModeChoiceTest, ModeNumPicksTheModeAndOneBeyondTheListPicksModeZero) {
    Build(DeviceConfig::Full()); // 640x480 .. 1280x1024, each in R5G6B5 and X8R8G8B8
    // Mode 3 is 800x600 in X8R8G8B8, as the logged line shows; the return value is that mode's
    // format.
    EXPECT_EQ(ChooseDisplayMode(list_, d3d_.get(), log_, false, 3), D3DFMT_X8R8G8B8);
    EXPECT_EQ(list_.CurrentDevice().dwCurrentMode, 3u);
    EXPECT_TRUE(Logged("Setting video mode: 800x600xD3DFMT_X8R8G8B8"));

    log_.Clear();
    // ModeNum 8 is one past the last mode, so the choice falls back to mode 0, which is 640x480 in
    // R5G6B5.
    EXPECT_EQ(ChooseDisplayMode(list_, d3d_.get(), log_, false, 8), D3DFMT_R5G6B5);
    EXPECT_EQ(list_.CurrentDevice().dwCurrentMode, 0u);
    EXPECT_TRUE(Logged("Setting video mode: 640x480xD3DFMT_R5G6B5"));
    // A negative ModeNum also ends at mode 0.
    ChooseDisplayMode(list_, d3d_.get(), log_, false, -1);
    EXPECT_EQ(list_.CurrentDevice().dwCurrentMode, 0u);
}

TEST_F(ModeChoiceTest, DesktopResolutionUsesTheDesktopModeAndFormat) {
    DeviceConfig config = DeviceConfig::Full();
    config.displayMode = {1024, 768, 75, D3DFMT_X8R8G8B8};
    Build(config);
    // With UseDesktopRes on, the ModeNum of 0 is ignored and the mode comes from the desktop,
    // found in the list by size and format.
    EXPECT_EQ(ChooseDisplayMode(list_, d3d_.get(), log_, true, 0), D3DFMT_X8R8G8B8);
    EXPECT_EQ(list_.CurrentDevice().dwCurrentMode, list_.FindMode(1024, 768, D3DFMT_X8R8G8B8));
    EXPECT_NE(list_.CurrentDevice().dwCurrentMode, 0u);
    EXPECT_TRUE(Logged("Setting desktop resolution: 1024x768xD3DFMT_X8R8G8B8"));
    EXPECT_TRUE(Logged("Supported texture formats for D3DFMT_X8R8G8B8:"));
}

TEST_F(ModeChoiceTest, ADesktopFormatNotInTheListGivesModeZeroAndIsNamed) {
    DeviceConfig config = DeviceConfig::Full();
    config.displayMode = {1024, 768, 60, D3DFMT_A8R8G8B8};
    Build(config);
    // A8R8G8B8 is not among the listed formats, so no mode matches and the current mode stays 0.
    // The desktop format is still returned and logged, and ModeNum 5 is ignored.
    EXPECT_EQ(ChooseDisplayMode(list_, d3d_.get(), log_, true, 5), D3DFMT_A8R8G8B8);
    EXPECT_EQ(list_.CurrentDevice().dwCurrentMode, 0u);
    EXPECT_TRUE(Logged("Setting desktop resolution: 1024x768xD3DFMT_A8R8G8B8"));
    EXPECT_TRUE(Logged("Supported texture formats for D3DFMT_A8R8G8B8:"));
}

TEST_F(ModeChoiceTest, TextureFormatListingsFollowTheDeviceInTheirFixedOrder) {
    DeviceConfig config = DeviceConfig::Full();
    // The device lists L8, A8R8G8B8, DXT1, but the log prints A8R8G8B8 first, so the listing
    // follows its own order and includes only formats the device reports.
    config.textureFormats = {D3DFMT_L8, D3DFMT_A8R8G8B8, D3DFMT_DXT1};
    config.renderTargetFormats = {D3DFMT_R5G6B5};
    Build(config);
    ChooseDisplayMode(list_, d3d_.get(), log_, false, 0);
    const std::vector<std::string> expected = {
        "Setting video mode: 640x480xD3DFMT_R5G6B5",
        "Supported texture formats for D3DFMT_R5G6B5:",
        "D3DFMT_A8R8G8B8",
        "D3DFMT_L8",
        "D3DFMT_DXT1",
        "Supported render target texture formats for D3DFMT_R5G6B5:",
        "D3DFMT_R5G6B5",
        "",
    };
    // The final "" comes from a blank line at the end of the log.
    EXPECT_EQ(log_.Lines(), expected);
}

} // namespace
