/*
 * Maps an edition key to one bridge component on the given object, and answers payments for the
 * iPhone bridges. The edition's record decides first; the running platform is asked only when the
 * record's kind is neither QX_and nor QX. The bridge types are registered with the engine under
 * their own class names.
 */
#include "platform/SDKFactory.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/PlatformDataAll.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKHelper.h"

namespace {
ENGINE_COMPONENT(SDKParent, "SDKParent");
ENGINE_COMPONENT(AndriodSDKParent, "AndriodSDKParent");
ENGINE_COMPONENT(QXSDKHelper, "QXSDKHelper");
ENGINE_COMPONENT(BraskSDKHelper, "BraskSDKHelper");
ENGINE_COMPONENT(IOSSDKParent, "IOSSDKParent");
ENGINE_COMPONENT(QXIosSDKHelp, "QXIosSDKHelp");
ENGINE_COMPONENT(BraskIOSHelper, "BraskIOSHelper");
ENGINE_COMPONENT(OrvikSDKHelper, "OrvikSDKHelper");
}  // namespace

SDKParent* SDKFactory::CreateSDKHelp(int editionKey, engine::GameObject* object) {
    if (!object)
        return nullptr;
    const PlatformData* record = PlatformDataAll::Find(static_cast<PlatformDataEnum>(editionKey));
    // A key without a record counts as Orvik, which matches neither QX test, so the running
    // platform chooses the bridge.
    PlatformId kind = record ? record->platformId : PlatformId::Orvik;
    if (kind == PlatformId::QX_and)
        return object->AddComponent<QXSDKHelper>();
    if (kind == PlatformId::QX)
        return object->AddComponent<QXIosSDKHelp>();
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            return object->AddComponent<AndriodSDKParent>();
        case engine::RuntimePlatform::IPhonePlayer:
            return object->AddComponent<IOSSDKParent>();
        default:
            return object->AddComponent<OrvikSDKHelper>();
    }
}

void IOSSDKParent::Pay(const std::string& payData) {
    (void)payData;
    engine::Log::Warning("this edition has no pay SDK; the payment fails");
    // The hold raised by SDKHelper::Pay has to come down here, since PayFaild only runs callbacks
    // and leaves the hold alone.
    TcpGameClientForLua::SetPaymentHoldOfIns(false);
    if (SDKHelper* helper = SDKHelper::instance())
        helper->PayFaild(PAY_NOT_SUPPORTED);
}
