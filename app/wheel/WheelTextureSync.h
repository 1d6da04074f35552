// Restarts the wheel's light-map animations at the start of each revolution,
// so that the baked lighting (121 frames per revolution) stays in step with
// the turning geometry: the hub plates' and the shaft cap's maps rotate, the
// shaft's map scrolls, and the rim, core, blades and spokes run their frame
// sequences, each blade 1/16 and each spoke 1/8 of a revolution behind the
// one before it.
#pragma once

#include <windows.h>

class ControlTable;
class MissingNameLog;
class Scene;
class WheelMaterials;

class WheelTextureSync {
public:
    // Light-map frames baked for one revolution.
    static constexpr float kFramesPerRevolution = 121.0f;

    WheelTextureSync(Scene& scene, ControlTable& params, const WheelMaterials& materials,
                     MissingNameLog& missing)
        : m_Scene(scene), m_Params(params), m_Materials(materials), m_Missing(missing) {}

    // Frames per second for a revolution of period seconds: the integer part
    // of 121 / period, 0 when that is not a positive number that fits.
    static DWORD FrameRate(float period);

    // Re-reads "KolesoAnimSpeed" (period = 4 / speed) and the rotation centre,
    // then restarts every map; the texture maps read their start time from
    // TextureSettings::CurrentTime, which must equal sceneTime.
    void Restart(float sceneTime);

private:
    void StartTransforms(float period);
    void StartBlades(DWORD frameRate, float period, float sceneTime);
    void StartSpokes(DWORD frameRate, float period, float sceneTime);

    Scene& m_Scene;
    ControlTable& m_Params;
    const WheelMaterials& m_Materials;
    MissingNameLog& m_Missing;
};
