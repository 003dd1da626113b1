/*
 * Lifts the children of this object along a curve according to their horizontal distance from a
 * middle point. SetMidObject or SetAnimationCurveData has to run first: it records the middle and
 * the children's starting positions, once, and sets isInit, without which Update does nothing.
 * From then on Update recomputes each child's height from its recorded start, so the offsets do
 * not add up from frame to frame.
 */
#include "ui/UIScrollViewQVMSort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

using engine::AnimationCurve;
using engine::Keyframe;

const bool UIScrollViewQVMSort::registered_ =
    (engine::DefineComponent<UIScrollViewQVMSort>("UIScrollViewQVMSort")
         .Field("positionCurve", &UIScrollViewQVMSort::positionCurve)
         .Field("debugMode", &UIScrollViewQVMSort::debugMode),
     true);

namespace {

// The shortest text that reads back as the same float.
std::string Text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Falls in a straight line from 1 at distance 0 to 0 at distance 5 and beyond; 2.5 gives 0.5.
float Closeness(float distance) {
    return std::clamp(1 - distance / 5, 0.0f, 1.0f);
}

}  // namespace

UIScrollViewQVMSort::~UIScrollViewQVMSort() = default;

AnimationCurve UIScrollViewQVMSort::BuiltInCurve() {
    AnimationCurve curve({Keyframe(0, 0, 2, 2), Keyframe(1, 1, 0, 0)});
    curve.SetPreWrapMode(engine::WrapMode::Once);
    curve.SetPostWrapMode(engine::WrapMode::Once);
    return curve;
}

// The curve is replaced at each call, even when the positions were already taken and the second
// step returns early.
void UIScrollViewQVMSort::SetMidObject(engine::GameObject* middle) {
    positionCurve = BuiltInCurve();
    SetAnimationCurveData(middle);
}

void UIScrollViewQVMSort::SetAnimationCurveData(engine::GameObject* middle) {
    if (isInit)
        return;
    if (!middle) {
        // isInit stays false here, so a later call with a valid object can still do the set-up.
        engine::Log::Warning("[UIScrollViewQVMSort] no middle object given");
        return;
    }
    const engine::Vector3 mid = middle->transform()->position();
    midPosX = mid.x;
    midPosY = mid.y;
    goList.clear();
    goPos.clear();
    engine::Transform* own = transform();
    // Both lists are filled together and share an index. Children added later are not in them and
    // are not moved.
    for (std::size_t i = 0; i < own->childCount(); ++i) {
        engine::Transform* child = own->GetChild(i);
        const engine::Vector3 p = child->position();
        goList.emplace_back(child->gameObject());
        goPos.push_back({p.x, p.y});
    }
    isInit = true;
}

// Squaring the closeness makes the lift fade quickly away from the middle: at distance 2.5 the
// curve is read at 0.33 * 0.25 = 0.0825, against 0.33 at the middle.
float UIScrollViewQVMSort::GetPositionY(float distance) const {
    const float t = Closeness(distance);
    const float y = positionCurve.Evaluate(0.33f * t * t);
    if (debugMode)
        engine::Log::Info("GetPositionY lerpIndex: " + Text(t) + ", y: " + Text(y));
    return y;
}

float UIScrollViewQVMSort::GetPositionX(float distance) const {
    const float t = Closeness(distance);
    const float x = positionCurve.Evaluate(0.5f * t * t);
    if (debugMode)
        engine::Log::Info("GetPositionX lerpIndex: " + Text(t) + ", x: " + Text(x));
    return x;
}

void UIScrollViewQVMSort::SetStairPositions() {
    engine::GameObject* first = goList.empty() ? nullptr : goList.front().get();
    if (!first)
        return;
    // If the first item has a local y of 100, the step is 1 - 0.3 = 0.7: that item stays put and
    // the fourth drops by 2.1.
    const float step = first->transform()->localPosition().y / 100 - 0.3f;
    for (std::size_t i = 0; i < goList.size(); ++i)
        if (engine::GameObject* go = goList[i].get()) {
            engine::Transform* t = go->transform();
            t->SetPosition(t->position() - engine::Vector3(0, step * static_cast<float>(i), 0));
        }
}

void UIScrollViewQVMSort::Update() {
    if (!isInit)
        return;
    for (std::size_t i = 0; i < goList.size() && i < goPos.size(); ++i) {
        engine::GameObject* go = goList[i].get();
        if (!go)
            continue;  // destroyed since it was taken
        engine::Transform* t = go->transform();
        const engine::Vector3 at = t->position();
        const float d = std::abs(at.x - midPosX);
        // With the built-in curve, a child 5 or more away reads the value 0 and so sits 0.47 below
        // its recorded height. Its x is kept and its z is set to 0.
        const float y = GetPositionY(d) + goPos[i].y - 0.47f;
        t->SetPosition({at.x, y, 0});
        if (debugMode)
            engine::Log::Info("UpdategoList: " + Text(d) + ", trans.position.y:" + Text(y) +
                              ", trans.position.y: " + Text(y) + ", midPosY: " + Text(midPosY));
    }
}
