/*
 * Drives the positional ambient sound. Setup starts DirectSound once, scales the listener's
 * distances from two marker nodes, then creates each kSounds entry at its node's position with its
 * distances and volume. UpdateFrame moves the listener with the camera every frame and, on its
 * first call, starts the looping slots. ApplyDistances re-reads the distances, and Shutdown stops
 * and releases every slot before releasing the sound system. Failures are logged as error sites
 * and the remaining sounds carry on. Slot numbers are 1-based, so slot n lives in m_slots[n - 1],
 * and a new sound needs a kSounds row plus, to loop, its number in kLoopingSlots.
 */
#include "sound/AmbientSounds.h"

#include <cmath>

#include "sound/SoundSystem.h"
#include "storage/ControlTable.h"
#include "storage/Node.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

constexpr const char* kSource = ".\\Velmora 3D";
// Error site logged when a meter dummy is missing or the listener refuses the factor.
constexpr unsigned kCalibrationLine = 2111;

// minDistance and maxDistance name ControlTable entries read by both Setup and ApplyDistances;
// createLine and volumeLine are the error sites logged for that sound.
struct AmbientSound {
    int slot;
    int resource;
    const char* node;
    const char* minDistance;
    const char* maxDistance;
    unsigned createLine;
    unsigned volumeLine;
    bool omnidirectional;
};

constexpr AmbientSound kSounds[] = {
    {1, 105, "Dummy_sound02", "Waterfall01SoundMinDist", "Waterfall01SoundMaxDist", 2136, 2130,
     true},
    {2, 109, "Dummy_sound01", "Waterfall02SoundMinDist", "Waterfall02SoundMaxDist", 2158, 2152,
     true},
    {5, 108, "Dummy_sound05", "NatureSoundMinDist", "NatureSoundMaxDist", 2202, 2198, false},
};

// The slots started on the first frame; slot 4 is empty and fails quietly.
constexpr int kLoopingSlots[] = {1, 2, 4, 5};

void LogError(unsigned line) {
    WriteErrorSite(g_Log, kSource, line);
}

// A zero vector stays zero instead of dividing by zero.
D3DVECTOR Normalised(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {x / length, y / length, z / length};
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][column];
            }
            product.m[row][column] = sum;
        }
    }
    return product;
}

// One scene unit is 1/d metres, d being the distance between the two meter
// dummies.  Without both dummies the factor stays at its default.
void CalibrateDistance(SoundScene& scene) {
    D3DVECTOR first{};
    D3DVECTOR second{};
    if (!scene.FindNodePosition("Dummy_meter01", &first) ||
        !scene.FindNodePosition("Dummy_meter02", &second)) {
        LogError(kCalibrationLine);
        return;
    }
    const float dx = second.x - first.x;
    const float dy = second.y - first.y;
    const float dz = second.z - first.z;
    // Dummies 2 units apart give a factor of 0.5.
    const float factor = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    // Coinciding dummies give an infinite factor, which the listener refuses.
    if (FAILED(SetListenerDistanceFactor(factor))) {
        LogError(kCalibrationLine);
    } else {
        WriteLog(g_Log, "Distance Factor: %f\n", factor);
    }
}

} // namespace

AmbientSounds::AmbientSounds() {
    for (auto& slot : m_slots) {
        slot = std::make_unique<Sound3D>();
    }
}

AmbientSounds::~AmbientSounds() = default;

void AmbientSounds::Setup(HWND window, Node& settings, ControlTable& params, SoundScene& scene) {
    const int disabled = settings.Get("DisableSound").AsInt();
    if (disabled != 0) {
        return;
    }
    if (FAILED(InitSound(window))) {
        WriteLog(g_Log, "Warning: DirectSound init failed!\n");
        settings.Get("DisableSound") = Value(int32_t{1});
        return;
    }
    CalibrateDistance(scene);
    scene.ApplyCameraTransforms();

    const LONG volume = settings.Get("MasterVolume").AsInt();
    for (const AmbientSound& sound : kSounds) {
        // The 1-based slot number becomes a 0-based index.
        Sound3D& slot = *m_slots[sound.slot - 1];
        D3DVECTOR position{};
        if (!scene.FindNodePosition(sound.node, &position) ||
            FAILED(slot.Create(sound.resource, "", true))) {
            LogError(sound.createLine);
            continue;
        }
        // Zero velocity: the sources are fixed at their dummies.
        slot.Set3DParameters(position, D3DVECTOR{0.0f, 0.0f, 0.0f}, params.Get(sound.minDistance),
                             params.Get(sound.maxDistance));
        if (FAILED(slot.SetVolume(volume))) {
            LogError(sound.volumeLine);
        }
        if (sound.omnidirectional) {
            // A 360° inner and outer cone plays at the same level in every direction.
            slot.SetConeAngles(360, 360);
        }
    }
}

void AmbientSounds::UpdateFrame(const D3DMATRIX& cameraWorld, const D3DMATRIX& view,
                                const D3DMATRIX& projection) {
    // The camera's position is the translation row of its world matrix.
    const D3DVECTOR position = {cameraWorld._41, cameraWorld._42, cameraWorld._43};
    const D3DVECTOR velocity = {0.0f, 0.0f, 0.0f};
    const D3DMATRIX m = Multiply(view, projection);
    // front is the negated third column of view×projection and top its second column, each
    // normalised; the listener also gets zero velocity.
    const D3DVECTOR front = Normalised(-m._13, -m._23, -m._33);
    const D3DVECTOR top = Normalised(m._12, m._22, m._32);
    UpdateListener(position, velocity, front, top, 0.0f);
    // The loops start once, after the listener has been placed for the first frame.
    if (!m_started) {
        m_started = true;
        for (int number : kLoopingSlots) {
            if (Sound3D* sound = Slot(number)) {
                sound->Play(true);
            }
        }
    }
}

void AmbientSounds::ApplyDistances(ControlTable& params) {
    for (const AmbientSound& sound : kSounds) {
        if (Sound3D* slot = m_slots[sound.slot - 1].get()) {
            slot->SetDistances(params.Get(sound.minDistance), params.Get(sound.maxDistance));
        }
    }
}

void AmbientSounds::Shutdown() {
    WriteLog(g_Log, "Releasing DirectSound\n");
    // Every sound is stopped before any is released.
    for (auto& slot : m_slots) {
        if (slot) {
            slot->Stop();
        }
    }
    for (auto& slot : m_slots) {
        if (slot) {
            slot->Release();
            // After the reset, Slot returns nullptr and ApplyDistances skips the slot.
            slot.reset();
        }
    }
    ReleaseSound();
}
