#pragma once
// Bends a horizontal row of interface items: once given a middle object, it raises or lowers
// every direct child of its object each frame by a curve of the child's horizontal distance
// from that middle object (items near the middle sit higher, items 5 or more world units away
// lowest). It reorders nothing; the x stays the scroll view's. Script-visible; main thread.
//
// Per frame, for child i with recorded height goPos[i].y:
//   d = |world x - midPosX|,  t = clamp01(1 - d / 5),  h = positionCurve(0.33 · t²),
//   world position = (world x, h + goPos[i].y - 0.47, 0).
// The children and their heights are taken once; children added later are not curved, and a
// second SetMidObject changes only the curve.

#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/animation/AnimationCurve.h"

namespace engine {
class GameObject;
}

class UIScrollViewQVMSort : public engine::MonoBehaviour {
public:
    ~UIScrollViewQVMSort() override;

    // Keys (0, 0, tangents 2) and (1, 1, tangents 0), "once" before and after: 2u - u².
    static engine::AnimationCurve BuiltInCurve();

    engine::AnimationCurve positionCurve;
    std::vector<engine::Handle<engine::GameObject>> goList;
    std::vector<engine::Vector2> goPos;
    float midPosX = 0;
    float midPosY = 0;
    bool isInit = false;
    bool debugMode = false;

    // positionCurve = the built-in curve, then SetAnimationCurveData.
    void SetMidObject(engine::GameObject* middle);
    // Once only: records the middle object's world x and y and the children with their world
    // positions. A none middle object is ignored (with a warning) and takes nothing.
    void SetAnimationCurveData(engine::GameObject* middle);
    void OpendebugMode(bool on) { debugMode = on; }

    // The height for a distance from the middle (logged in debug mode).
    float GetPositionY(float distance) const;
    // Not called by the row: the horizontal counterpart, the curve at 0.5 · t².
    float GetPositionX(float distance) const;
    // Not called by the row: moves child i down by (first child's local y / 100 - 0.3) · i
    // world units.
    void SetStairPositions();

protected:
    void Update() override;

private:
    static const bool registered_;
};
