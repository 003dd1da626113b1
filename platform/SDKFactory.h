#pragma once
// Picks the edition's platform bridge and adds it to the platform bridge's object: by the
// edition record's platform kind first (QX_and: QXSDKHelper, QX: QXIosSDKHelp), then by the
// running platform (Android: AndriodSDKParent, iPhone: IOSSDKParent, else OrvikSDKHelper).

#pragma once

#include "platform/SDKParent.h"

namespace engine {
class GameObject;
}

class SDKFactory {
public:
    static SDKParent* CreateSDKHelp(int editionKey, engine::GameObject* object);
};

// The edition bridges. They add their SDK's overrides as the SDKs land; until then each
// behaves as the no-SDK base.
class AndriodSDKParent : public SDKParent {};
class QXSDKHelper : public AndriodSDKParent {};
class BraskSDKHelper : public AndriodSDKParent {};
class IOSSDKParent : public SDKParent {};
class QXIosSDKHelp : public IOSSDKParent {};
class BraskIOSHelper : public IOSSDKParent {};
class OrvikSDKHelper : public SDKParent {};
