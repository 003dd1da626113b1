#pragma once
// A mount path marker placed by level designers: trigger, camera pose and the next target.
// Each instance takes the class's running count as its id. Nothing in the host reads it.

#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

class MountPathInfo : public engine::MonoBehaviour {
public:
    MountPathInfo() : id(ClassCount++) {}

    std::int32_t GetId() const { return id; }

    static inline std::int32_t ClassCount = 0;

    std::string trigger_type;
    std::string trigger_value;
    std::string mount_id;
    float camera_x = 0;
    float camera_y = 2;
    float camera_z = 0;
    float camera_rotate_x = 35;
    float camera_rotate_y = -45;
    float camera_rotate_z = 0;
    engine::Handle<engine::Transform> next_target;
    std::int32_t id;
};
