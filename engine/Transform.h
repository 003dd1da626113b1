#pragma once
// Every scene object has exactly one transform: its place in the hierarchy (parent, ordered
// children) and its local position, rotation and scale. World values are derived through the
// parents: world = parent·local. A transform cannot be disabled or destroyed on its own.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform final : public Component {
public:
    // Hierarchy. SetParent keeps the world pose by default; with worldPositionStays false it
    // keeps the local values. None detaches to the scene root. A parent inside the object's
    // own subtree is refused with an error line.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void DetachFromParent() { SetParent(nullptr); }
    Transform* root() const;
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;  // none when out of range
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // Each "/" segment names a direct child, inactive children included; the first match in
    // child order wins. None when any segment is missing.
    Transform* Find(std::string_view path) const;
    // A direct child with this name, inactive ones included.
    Transform* FindChild(std::string_view name) const;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = Quaternion::Normalize(q); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Quaternion::Euler(degrees);
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    // World values.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The product of the local scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 TransformPoint(const Vector3& p) const {
        return localToWorldMatrix().MultiplyPoint3x4(p);
    }
    Vector3 InverseTransformPoint(const Vector3& p) const {
        return worldToLocalMatrix().MultiplyPoint3x4(p);
    }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    // Moves along the transform's own axes.
    void Translate(const Vector3& delta) { SetPosition(position() + TransformDirection(delta)); }
    // Rotates about the transform's own axes by Euler degrees.
    void Rotate(const Vector3& eulerDegrees) {
        SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
    }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up()) {
        SetRotation(Quaternion::LookRotation(worldPoint - position(), worldUp));
    }

private:
    friend class detail::World;
    friend class GameObject;
    Transform() = default;
    bool takesLifecycleCallbacks() const override { return false; }

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
