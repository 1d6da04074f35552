// Configures a splash particle system from its "WP1"/"WP2" tuning numbers and
// pre-runs it so that spray is already present on the first frame.
#pragma once

#include "Engine/Effects/ParticleSystem.h"

#include <string>

class ControlTable;

// Applies every tuning number named prefix + field ("WP1LiveTime", ...) in the
// creation order, then resets the system.
void ConfigureParticleSystem(ParticleSystem& system, ControlTable& table,
                             const std::string& prefix);

// Updates the system in 0.1 s steps while the remainder of seconds is above 0.
void PreRunParticleSystem(ParticleSystem& system, float seconds);
