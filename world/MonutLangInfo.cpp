/*
 * Registers the marker's two text fields with the engine by name.
 */
#include "world/MonutLangInfo.h"

#include "engine/ComponentRegistry.h"

ENGINE_COMPONENT(MonutLangInfo, "MonutLangInfo")
    .Field("trigger_radius", &MonutLangInfo::trigger_radius)
    .Field("mount_id", &MonutLangInfo::mount_id);
