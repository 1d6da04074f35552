/*
 * Reads a particle system's tuning numbers from a control table, each under a name built from a
 * prefix, and passes them to the system's setters before resetting it. A second function advances
 * a system in fixed 0.1 s updates.
 */
#include "Engine/Effects/ParticleSystemSetup.h"

#include "storage/ControlTable.h"

#include <cmath>

namespace {
// 16-bit indices address at most 65536 vertices, four per quad.
constexpr float kMostQuads = 16384.0f;
} // namespace

void ConfigureParticleSystem(ParticleSystem& system, ControlTable& table,
                             const std::string& prefix) {
    // The prefix is put in front of each field name, so with prefix "WP1", get("LiveTime") reads
    // "WP1LiveTime".
    auto get = [&](const char* name) { return table.Get(prefix + name); };
    auto vec = [&](const char* x, const char* y, const char* z) {
        // The three reads go into locals before the vector is built, so the table is read in x, y,
        // z order; the order of function arguments is not fixed by the language.
        const float vx = get(x), vy = get(y), vz = get(z);
        return D3DXVECTOR3(vx, vy, vz);
    };

    system.SetStartVelocity(vec("StartVelX", "StartVelY", "StartVelZ"));
    system.SetGravity(vec("GravityX", "GravityY", "GravityZ"));
    system.SetFadeOut(get("ReduceinTime") > 0.0f);
    const float liveTime = get("LiveTime");
    const float birthTime = get("BirthTime");
    const float hideTime = get("HideTime");
    system.SetTimes(liveTime, birthTime, hideTime);
    // For example, 20 per second with LiveTime 2.5 gives 50 particles, 10^6 is capped at 16384,
    // and a product below 1 gives 0. A negative or NaN product also fails the test and gives 0.
    const float capacity = get("ParticlesPerSecond") * liveTime;
    system.SetMaxParticles(capacity >= 1.0f ? static_cast<UINT>(std::fmin(capacity, kMostQuads))
                                            : 0u);
    system.SetRate(get("ParticlesPerSecond"));
    const float size = get("ParticleSize");
    // The size is truncated, not rounded: 7.9 becomes 7 and 0.5 becomes 0.
    system.SetSize(size >= 1.0f ? static_cast<UINT>(size) : 0u);
    system.SetRateNoise(get("NoiseParticlesPerSecond"));
    system.SetSizeNoise(get("NoiseParticleSize"));
    system.SetStartPositionNoise(vec("NoiseStartPosX", "NoiseStartPosY", "NoiseStartPosZ"));
    system.SetStartVelocityNoise(vec("NoiseStartVelX", "NoiseStartVelY", "NoiseStartVelZ"));
    const float floorZ = get("FloorZ");
    system.SetFloor(floorZ, vec("FloorNormalX", "FloorNormalY", "FloorNormalZ"));
    system.SetColour(get("ColorR"), get("ColorG"), get("ColorB"));
    system.Reset();
}

void PreRunParticleSystem(ParticleSystem& system, float seconds) {
    // Counted in whole steps so that rounding never adds a step: 3 s is 30.
    const long steps = std::lround(seconds * 10.0f);
    // For example, 0.26 s rounds to 3 steps, so 0.3 s is simulated, while 0.04 s and any negative
    // time give no step.
    for (long i = 0; i < steps; ++i)
        system.Update(0.1f);
}
