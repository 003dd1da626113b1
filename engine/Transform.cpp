/*
 * Keeps each transform's pose in local values and works out world values by recursing through the
 * parents on every call. Nothing is cached, so a change to a parent shows at once in its
 * descendants, and the cost grows with depth. World setters go the other way, converting into the
 * parent's space before storing.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    detail::World::Get().Reparent(*this, parent, worldPositionStays);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    // A root has no parent list to search, so every root reports 0.
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == this)
            return static_cast<int>(i);
    return 0;
}

void Transform::SetAsLastSibling() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // Relies on parent_ and children_ agreeing: a transform missing from the list would get index
    // 0, and the first child would be erased instead.
    siblings.erase(siblings.begin() + GetSiblingIndex());
    siblings.push_back(this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor)
            return true;
    return false;
}

Transform* Transform::FindChild(std::string_view name) const {
    for (Transform* child : children_)
        if (child->gameObject()->name() == name)
            return child;
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (current) {
        // For "a/b" the first pass finds a, the second finds b below it. Without a slash, substr
        // takes the whole rest and the loop ends.
        auto slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        current = current->FindChild(segment);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent goes on the left, so a point passes through the local values first.
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    // The transform's own rotation and scale don't move its origin, so the parent's matrix is
    // enough.
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_)
                   : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    Quaternion world = Quaternion::Normalize(q);
    // Solves parent·local = world for local; the inverse must stand on the left because quaternion
    // products don't commute.
    localRotation_ =
        parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * world) : world;
}

Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation: under a parent scaled (2,1,1), an unscaled
    // child turned 90° about z still reads (2,1,1).
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

}  // namespace engine
