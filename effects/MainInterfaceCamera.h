#pragma once
// The camera of the main interface camera's object (UIUtil::GetMainUICamera gives the
// toolkit's event camera on it); none without one.

#include "engine/render/Camera.h"

namespace MainInterfaceCamera {
engine::Camera* Get();
}
