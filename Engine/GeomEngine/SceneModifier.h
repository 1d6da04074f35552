// Something that changes an object every frame during the hierarchy update
// (the noise modifiers).  The process-wide switch turns all of them off.
#pragma once

class SceneObject;

class SceneModifier {
public:
    virtual ~SceneModifier() = default;
    virtual void Apply(SceneObject& object) = 0;

    // Process-wide, initially on.
    static bool Enabled();
    static void SetEnabled(bool enabled);
    // Seconds of the modifier clock, set by the director every frame.
    static float Clock();
    static void SetClock(float seconds);
};
