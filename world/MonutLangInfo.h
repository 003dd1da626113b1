#pragma once
// A mount marker placed by level designers under "MounLans": two Lua expression texts that
// SceneInfoGetManager::GetMountLangInfos inserts as they stand. No behaviour of its own.

#include <string>

#include "engine/MonoBehaviour.h"

class MonutLangInfo : public engine::MonoBehaviour {
public:
    std::string trigger_radius;
    std::string mount_id;
};
