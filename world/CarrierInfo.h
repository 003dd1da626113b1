#pragma once
// A carrier marker placed by level designers: trigger radius, camera pose and the next
// target. Each instance takes the class's running count as its id. Nothing in the host
// reads it.

#include <cstdint>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

class CarrierInfo : public engine::MonoBehaviour {
public:
    CarrierInfo() : id(ClassCount++) {}

    std::int32_t GetId() const { return id; }

    static inline std::int32_t ClassCount = 0;

    float trigger_radius = 0;
    float camera_x = 0;
    float camera_y = 0;
    float camera_z = 0;
    float camera_rotate_x = 0;
    float camera_rotate_y = 0;
    float camera_rotate_z = 0;
    engine::Handle<engine::Transform> next_target;
    std::int32_t id;
};
