// A node of the scene graph: name, parent and children, the transform track
// with its playback, modifiers, and the local and world matrices.  Geometry
// objects, lights and cameras extend it by overriding a subset of its
// virtual operations.
#pragma once

#include "Engine/GeomEngine/SceneModifier.h"
#include "Engine/GeomEngine/SceneRecords.h"
#include "Engine/GeomEngine/TransformTrack.h"

#include <d3d8.h>
#include <d3dx8math.h>

#include <string>
#include <vector>

class SceneObject {
public:
    enum TypeId : DWORD { kGeometry = 0, kLight = 1, kCamera = 2 };

    SceneObject(std::string name, const ObjectHeader& header);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Virtual operations in their fixed order.
    virtual DWORD Type() const = 0;
    virtual bool HasGeometry() const { return false; }
    virtual bool IsTransparent() const { return false; }
    // Two one-argument operations that have no effect in the scene graph;
    // kept so that subclasses keep the operation order.
    virtual void ReservedOperation3(DWORD) {}
    virtual void ReservedOperation4(DWORD) {}
    virtual void Draw(IDirect3DDevice8* device, UINT meshIndex);
    // Advances playback to the current time and computes world = local x
    // parent world.
    virtual void UpdateTransform(const D3DMATRIX& parentWorld);
    virtual void FrameUpdate() {}
    virtual ~SceneObject();
    virtual bool IsVisible() const { return true; }
    virtual void ApplyViewAndProjection(IDirect3DDevice8* device);

    const std::string& Name() const { return m_name; }
    const std::string& ParentName() const { return m_parentName; }
    SceneObject* Parent() const { return m_parent; }
    const std::vector<SceneObject*>& Children() const { return m_children; }
    bool HasChildren() const { return m_hasChildren; }
    // True when object is this node or one of its ancestors.
    bool HasAncestor(const SceneObject* object) const;

    // Links the child under this node; Scene::AttachChild guards the links.
    void LinkChild(SceneObject& child);
    void UnlinkChild(SceneObject& child);

    TransformTrack& Track() { return m_track; }
    const TransformTrack& Track() const { return m_track; }
    DWORD AnimStart() const { return m_animStart; }
    DWORD AnimEnd() const { return m_animEnd; }

    // Not owned; applied in order after the node's children are updated.
    void AddModifier(SceneModifier* modifier) { m_modifiers.push_back(modifier); }
    void RemoveModifier(SceneModifier* modifier);
    const std::vector<SceneModifier*>& Modifiers() const { return m_modifiers; }
    // A modifier that leaves work for the object's next draw says so; the
    // draw then gives every modifier its ApplyDeferred once.
    void DeferModifierWork() { m_modifierWorkDeferred = true; }
    bool HasDeferredModifierWork() const { return m_modifierWorkDeferred; }
    void ApplyDeferredModifierWork();

    const D3DMATRIX& Local() const { return m_local; }
    void SetLocal(const D3DMATRIX& local) { m_local = D3DXMATRIX(local); }
    const D3DMATRIX& World() const { return m_world; }
    D3DVECTOR WorldPosition() const { return {m_world._41, m_world._42, m_world._43}; }

private:
    std::string m_name;
    std::string m_parentName;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    bool m_hasChildren = false;
    TransformTrack m_track;
    std::vector<SceneModifier*> m_modifiers;
    bool m_modifierWorkDeferred = false;
    DWORD m_animStart = 0;
    DWORD m_animEnd = 0;
    D3DXMATRIX m_local;
    D3DXMATRIX m_world;
};
