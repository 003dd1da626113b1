/*
 * Looks the camera up afresh on every call, so callers must handle null each time.
 */
#include "effects/MainInterfaceCamera.h"

#include "toolkit/UICamera.h"
#include "ui/UIUtil.h"

namespace MainInterfaceCamera {

engine::Camera* Get() {
    toolkit::UICamera* events = Core::Utilities::UIUtil::GetMainUICamera();
    return events ? events->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace MainInterfaceCamera
