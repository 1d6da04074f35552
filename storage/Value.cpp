/*
 * Defines the two Value members that need more than the header has: NewSubtree, which needs the
 * full Node type, and AsString.
 */
#include "storage/Value.h"

#include "storage/Node.h"

Value Value::NewSubtree() {
    Value value;
    value.m_pChild = std::make_shared<Node>();
    value.m_Type = ValueType::Subtree;
    return value;
}

const std::string& Value::AsString() const {
    // A static empty string lets a non-String value return a reference that is still valid after
    // the call.
    static const std::string kEmpty;
    return m_Type == ValueType::String ? m_String : kEmpty;
}
