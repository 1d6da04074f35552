/*
 * Implements the base scene-graph node: construction from an object header, the per-frame
 * transform update, ancestor checks, raw child links and modifier bookkeeping. Local starts as the
 * first key's matrix, or identity when there are no keys. UpdateTransform lets the track rewrite
 * local before multiplying it by the world matrix it is given, so a parent's world must be
 * computed before its children's.
 */
#include "Engine/GeomEngine/SceneObject.h"

#include <d3dx8math.h>
#include <timeapi.h>

#include <algorithm>

SceneObject::SceneObject(std::string name, const ObjectHeader& header)
    : m_name(std::move(name)), m_parentName(header.parentName), m_track(header.keys),
      m_animStart(header.animStart), m_animEnd(header.animEnd) {
    D3DXMatrixIdentity(&m_local);
    D3DXMatrixIdentity(&m_world);
    if (!header.keys.empty()) {
        m_local = D3DXMATRIX(header.keys.front().matrix);
    }
}

SceneObject::~SceneObject() = default;

void SceneObject::Draw(IDirect3DDevice8*, UINT) {}

void SceneObject::ApplyViewAndProjection(IDirect3DDevice8*) {}

// With D3DX row vectors, local x parent applies the object's own transform first and the parent's
// after it.
void SceneObject::UpdateTransform(const D3DMATRIX& parentWorld) {
    m_track.Update(timeGetTime(), m_local);
    const D3DXMATRIX parent(parentWorld);
    D3DXMatrixMultiply(&m_world, &m_local, &parent);
}

bool SceneObject::HasAncestor(const SceneObject* object) const {
    for (const SceneObject* node = this; node != nullptr; node = node->m_parent) {
        if (node == object) {
            return true;
        }
    }
    return false;
}

void SceneObject::LinkChild(SceneObject& child) {
    // The flag is never cleared, so it stays true after the last child is unlinked.
    m_hasChildren = true;
    child.m_parent = this;
    m_children.push_back(&child);
}

void SceneObject::UnlinkChild(SceneObject& child) {
    std::erase(m_children, &child);
    // The child's parent is cleared only when it points at this node, so unlinking from a node
    // that is not the parent leaves the child's real link intact.
    if (child.m_parent == this) {
        child.m_parent = nullptr;
    }
}

void SceneObject::RemoveModifier(SceneModifier* modifier) {
    std::erase(m_modifiers, modifier);
}

void SceneObject::ApplyDeferredModifierWork() {
    // Cleared before the loop, so the flag already reads false while the modifiers run.
    m_modifierWorkDeferred = false;
    for (SceneModifier* modifier : m_modifiers) {
        modifier->ApplyDeferred(*this);
    }
}
