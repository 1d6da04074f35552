// Without an audio device DirectSound does not start.
#include <dsound.h>

#include <gtest/gtest.h>

#include "WaveOutput.h"

TEST(NoDeviceTest, DirectSoundCreateFailsWithNoDriver) {
    soundtest::RouteOutputNowhere();
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
}
