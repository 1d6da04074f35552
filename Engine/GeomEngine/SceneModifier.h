// Something that changes an object every frame during the hierarchy update
// (the noise modifiers).  The process-wide switch turns all of them off.
#pragma once

#include <limits>

class SceneObject;

class SceneModifier {
public:
    virtual ~SceneModifier() = default;
    virtual void Apply(SceneObject& object) = 0;
    // Work Apply left for the object's next draw (see
    // SceneObject::DeferModifierWork); nothing by default.
    virtual void ApplyDeferred(SceneObject& /*object*/) {}
    // How far Apply can move a vertex from where the file put it, in the
    // object's own units.  Unbounded unless a modifier knows better, which
    // keeps its object from ever being culled.
    virtual float MaxDisplacement() const { return std::numeric_limits<float>::infinity(); }

    // Process-wide, initially on.
    static bool Enabled();
    static void SetEnabled(bool enabled);
    // Seconds of the modifier clock, set by the director every frame.
    static float Clock();
    static void SetClock(float seconds);
};
