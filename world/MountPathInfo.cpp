/*
 * Registers the marker's fields with the engine by name; id is left out because the constructor
 * assigns it.
 */
#include "world/MountPathInfo.h"

#include "engine/ComponentRegistry.h"

// The camera defaults repeat the member initialisers in the header, such as 35 for
// camera_rotate_x, so change both together.
ENGINE_COMPONENT(MountPathInfo, "MountPathInfo")
    .Field("trigger_type", &MountPathInfo::trigger_type)
    .Field("trigger_value", &MountPathInfo::trigger_value)
    .Field("mount_id", &MountPathInfo::mount_id)
    .Field("camera_x", &MountPathInfo::camera_x, 0.0f)
    .Field("camera_y", &MountPathInfo::camera_y, 2.0f)
    .Field("camera_z", &MountPathInfo::camera_z, 0.0f)
    .Field("camera_rotate_x", &MountPathInfo::camera_rotate_x, 35.0f)
    .Field("camera_rotate_y", &MountPathInfo::camera_rotate_y, -45.0f)
    .Field("camera_rotate_z", &MountPathInfo::camera_rotate_z, 0.0f)
    .Field("next_target", &MountPathInfo::next_target);
