#pragma once
// The settings and the item list of a grid that scripts fill over several frames (scene
// component and script class "LuaAsynPhalanx"). The scripts do the building; the component
// keeps the values and hides the template when it wakes.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"

class LuaAsynPhalanx : public engine::MonoBehaviour {
public:
    int maxRows = 4;
    int maxColumns = 4;
    bool isRowFirst = true;                        // fill a row before the next
    engine::Handle<engine::GameObject> template_;  // field "template": the item template
    engine::Vector2 spacing{100.0f, 100.0f};
    int firstCount = 0;     // items to make at once
    int asynCount = 0;      // items to make per later step
    float asynTime = 0.2f;  // seconds between steps
    std::vector<engine::Handle<engine::GameObject>> items;

protected:
    // A missing template is reported on the script layer's error log as the object's name
    // followed by "template为空"; an existing one is deactivated.
    void Awake() override;
    void OnDestroy() override;
};
