#pragma once
// Put on the object that holds a scroll view's items (a child of the scroll view's panel):
// re-centres the view on the active direct child nearest to the panel's centre, through the
// spring panel on the panel's object.
//
// Re-centre: the scroll view is the nearest one above this object (it then re-centres this
// component when a drag ends); the centre is the middle of the panel's clip region in world
// space; the nearest child becomes the centred object and the panel springs (strength
// springStrength) by the child's offset from the centre in the panel's space, kept to the
// view's movement axes. Without a scroll view, a panel or an active child nothing springs, and
// with no child the centred object is none. The spring's finished callback is a copy of
// onFinished as it is when the spring begins.
//
// It re-centres when it starts and when it is enabled again after that.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/scroll/SpringPanel.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace toolkit {

class UIScrollView;

class UICenterOnChild : public engine::MonoBehaviour {
public:
    // Out of line, so that making one links this file and its registration.
    ~UICenterOnChild() override;

    float springStrength = 8;
    // The spring-finished callback slot.
    SpringPanel::OnFinished onFinished;

    // The child the last re-centre chose; none when none (or once it is destroyed).
    engine::GameObject* centeredObject() const { return centered_.get(); }

    virtual void Recenter();
    // Springs the view so that target lands on the panel's centre (target may be any
    // transform under the panel); none does nothing.
    void CenterOn(engine::Transform* target);

protected:
    void Start() override;
    void OnEnable() override;

private:
    static const bool registered_;
    UIScrollView* FindScrollView();
    engine::Handle<UIScrollView> scrollView_;
    engine::Handle<engine::GameObject> centered_;
};

}  // namespace toolkit
