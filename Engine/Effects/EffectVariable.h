// A placeholder of a technique, such as <Diff> or <ATF>: it names one entry of
// one pass that the owning effect fills at draw time.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

enum class EffectVariableKind { Texture = 0, StageState = 1, RenderState = 2 };

class EffectVariable {
public:
    EffectVariable(std::string name, size_t passIndex, size_t entryIndex)
        : m_Name(std::move(name)), m_PassIndex(passIndex), m_EntryIndex(entryIndex) {}

    virtual EffectVariableKind kind() const = 0;
    virtual std::unique_ptr<EffectVariable> clone() const = 0;
    virtual ~EffectVariable() = default;

    const std::string& name() const { return m_Name; }
    size_t passIndex() const { return m_PassIndex; }
    // Index of the entry in the pass's list of this variable's kind.
    size_t entryIndex() const { return m_EntryIndex; }

protected:
    EffectVariable(const EffectVariable&) = default;

private:
    std::string m_Name;
    size_t m_PassIndex;
    size_t m_EntryIndex;
};

// Fills a texture entry.
class TextureVariable final : public EffectVariable {
public:
    TextureVariable(std::string name, size_t passIndex, size_t entryIndex, DWORD stage)
        : EffectVariable(std::move(name), passIndex, entryIndex), m_Stage(stage) {}

    EffectVariableKind kind() const override { return EffectVariableKind::Texture; }
    std::unique_ptr<EffectVariable> clone() const override;

    DWORD stage() const { return m_Stage; }

private:
    DWORD m_Stage;
};

// Fills a texture-stage-state entry and remembers the last value it was given.
class StageStateVariable final : public EffectVariable {
public:
    StageStateVariable(std::string name, size_t passIndex, size_t entryIndex, DWORD state,
                       DWORD stage)
        : EffectVariable(std::move(name), passIndex, entryIndex), m_State(state), m_Stage(stage) {}

    EffectVariableKind kind() const override { return EffectVariableKind::StageState; }
    std::unique_ptr<EffectVariable> clone() const override;

    DWORD state() const { return m_State; }
    DWORD stage() const { return m_Stage; }
    DWORD lastValue() const { return m_LastValue; }
    void setLastValue(DWORD value) { m_LastValue = value; }

private:
    DWORD m_State;
    DWORD m_Stage;
    DWORD m_LastValue = 0;
};

// Fills a render-state entry.
class RenderStateVariable final : public EffectVariable {
public:
    RenderStateVariable(std::string name, size_t passIndex, size_t entryIndex, DWORD state)
        : EffectVariable(std::move(name), passIndex, entryIndex), m_State(state) {}

    EffectVariableKind kind() const override { return EffectVariableKind::RenderState; }
    std::unique_ptr<EffectVariable> clone() const override;

    DWORD state() const { return m_State; }

private:
    DWORD m_State;
};
