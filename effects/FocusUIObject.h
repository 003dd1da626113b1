#pragma once
// The mark of an interface object that the interface guide mask keeps bright: while marked,
// the object sits at world z -11, inside the mask camera's clip range; when the mark goes, the
// object returns to the world z it had when marked.

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

class FocusUIObject : public engine::MonoBehaviour {
public:
    static constexpr float kMarkedZ = -11.0f;

    engine::Transform* cachedTransform() const { return cachedTransform_.get(); }
    // The last position set.
    const engine::Vector3& pos() const { return pos_; }
    // The world z the object had when marked.
    float originalZ() const { return originalZ_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Place();
    static const bool registered_;
    engine::Handle<engine::Transform> cachedTransform_;
    engine::Vector3 pos_;
    float originalZ_ = 0;
};
