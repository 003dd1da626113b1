/*
 * Registers the marker's eight settings by name with the component registry; id is left out
 * because the constructor draws it from ClassCount.
 */
#include "world/CarrierInfo.h"

#include "engine/ComponentRegistry.h"

ENGINE_COMPONENT(CarrierInfo, "CarrierInfo")
    .Field("trigger_radius", &CarrierInfo::trigger_radius)
    .Field("camera_x", &CarrierInfo::camera_x)
    .Field("camera_y", &CarrierInfo::camera_y)
    .Field("camera_z", &CarrierInfo::camera_z)
    .Field("camera_rotate_x", &CarrierInfo::camera_rotate_x)
    .Field("camera_rotate_y", &CarrierInfo::camera_rotate_y)
    .Field("camera_rotate_z", &CarrierInfo::camera_rotate_z)
    .Field("next_target", &CarrierInfo::next_target);
