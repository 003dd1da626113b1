#pragma once
// Picks the edition's platform bridge and adds it to the platform bridge's object: by the
// edition record's platform kind first (QX_and: QXSDKHelper, QX: QXIosSDKHelp), then by the
// running platform (Android: AndriodSDKParent, iPhone: IOSSDKParent, else OrvikSDKHelper).

#pragma once

#include "platform/AndriodSDKParent.h"
#include "platform/BraskSDKHelper.h"
#include "platform/QXSDKHelper.h"
#include "platform/SDKParent.h"

namespace engine {
class GameObject;
}

class SDKFactory {
public:
    static SDKParent* CreateSDKHelp(int editionKey, engine::GameObject* object);
};

// The iPhone bridges carry no pay SDK: a payment fails at once. The rest keeps the defaults.
class IOSSDKParent : public SDKParent {
public:
    static constexpr const char* PAY_NOT_SUPPORTED = "pay not supported";
    void Pay(const std::string& payData) override;
};
class QXIosSDKHelp : public IOSSDKParent {};
class BraskIOSHelper : public IOSSDKParent {};
// Editor and desktop: every default, the instant no-SDK payment included.
class OrvikSDKHelper : public SDKParent {};
