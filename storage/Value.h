// One entry of a property tree: a tagged value whose tag says which member is
// meaningful.  Typed reads never convert between types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Node;

enum class ValueType : uint32_t { Subtree = 0, Float = 1, Int = 2, String = 3, Unset = 4 };

class Value {
public:
    Value() = default;
    Value(int32_t value) : m_Int(value), m_Type(ValueType::Int) {}
    Value(float value) : m_Float(value), m_Type(ValueType::Float) {}
    Value(std::string value) : m_String(std::move(value)), m_Type(ValueType::String) {}
    Value(const char* value) : Value(std::string(value)) {}

    // A value holding a new, empty sub-tree.
    static Value NewSubtree();

    ValueType Type() const { return m_Type; }

    // The int when the tag is Int, else 0.
    int32_t AsInt() const { return m_Type == ValueType::Int ? m_Int : 0; }
    // True when the tag is Int and the int is not 0.
    bool AsBool() const { return m_Type == ValueType::Int && m_Int != 0; }
    // The float when the tag is Float, else 0.
    float AsFloat() const { return m_Type == ValueType::Float ? m_Float : 0.0f; }
    // The string when the tag is String, else "".
    const std::string& AsString() const;
    // The sub-tree when the tag is Subtree, else nullptr.
    Node* AsTree() const { return m_Type == ValueType::Subtree ? m_pChild.get() : nullptr; }

private:
    // Copies of a value share its sub-tree; the sub-tree lives as long as any
    // value holds it, so replacing or copying an entry never frees a tree
    // twice or leaks it.
    std::shared_ptr<Node> m_pChild;
    float m_Float = 0.0f;
    int32_t m_Int = 0;
    std::string m_String;
    ValueType m_Type = ValueType::Unset;
};
