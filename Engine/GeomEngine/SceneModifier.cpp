/*
 * Holds the process-wide modifier switch and clock in two file-local globals, reached only through
 * SceneModifier's static accessors.
 */
#include "Engine/GeomEngine/SceneModifier.h"

namespace {
bool g_modifiersEnabled = true;
float g_modifierClock = 0.0f;
} // namespace

bool SceneModifier::Enabled() {
    return g_modifiersEnabled;
}
void SceneModifier::SetEnabled(bool enabled) {
    g_modifiersEnabled = enabled;
}
float SceneModifier::Clock() {
    return g_modifierClock;
}
void SceneModifier::SetClock(float seconds) {
    g_modifierClock = seconds;
}
