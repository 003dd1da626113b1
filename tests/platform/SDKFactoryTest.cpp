// The edition's bridge: the edition record's platform kind decides first, then the device.

#include "platform/SDKFactory.h"

#include <typeindex>
#include <typeinfo>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "host/core/PlatformData.h"
#include "tests/host/PlayerFixture.h"

namespace {

using engine::RuntimePlatform;
using E = PlatformDataEnum;

// Checks which bridge class SDKFactory::CreateSDKHelp adds to a game object for a given edition
// key and device. A row pairs the two inputs with the exact class expected, and the loop sets the
// device, creates the bridge on a fresh object and compares the types. A second test covers the
// call without an object.
struct Case {
    int editionKey;
    RuntimePlatform device;
    std::type_index bridge;
    const char* why;
};

class SDKFactoryTest : public PlayerFixture {};

TEST_F(SDKFactoryTest, EditionKindThenDeviceChooseTheBridge) {
    // QXAnd_Release13 keeps QXSDKHelper even on a Linux player, whereas Orvik_Local gives
    // OrvikSDKHelper there and AndriodSDKParent on Android. Keys 999 and -1 have no record, so the
    // device alone decides.
    const Case cases[] = {
        {int(E::Orvik_Local), RuntimePlatform::LinuxPlayer, typeid(OrvikSDKHelper), "desktop"},
        {int(E::Orvik_Test), RuntimePlatform::WindowsEditor, typeid(OrvikSDKHelper), "editor"},
        {int(E::Orvik_Review), RuntimePlatform::OSXPlayer, typeid(OrvikSDKHelper), "mac"},
        {int(E::Orvik_Local), RuntimePlatform::Android, typeid(AndriodSDKParent), "android"},
        {int(E::Orvik_Lan), RuntimePlatform::IPhonePlayer, typeid(IOSSDKParent), "iphone"},
        {int(E::QXAnd_Dev), RuntimePlatform::Android, typeid(QXSDKHelper), "QX_and on android"},
        {int(E::QXAnd_Release13), RuntimePlatform::LinuxPlayer, typeid(QXSDKHelper),
         "QX_and on desktop: the kind decides"},
        {int(E::QXAnd_Release01), RuntimePlatform::IPhonePlayer, typeid(QXSDKHelper),
         "QX_and on iphone"},
        {int(E::QXIos_Dev), RuntimePlatform::Android, typeid(QXIosSDKHelp),
         "kind 4 on an android device"},
        {int(E::QXIos_Release02), RuntimePlatform::IPhonePlayer, typeid(QXIosSDKHelp), "QX"},
        {int(E::QXIos_Release01), RuntimePlatform::LinuxPlayer, typeid(QXIosSDKHelp),
         "QX on desktop"},
        {999, RuntimePlatform::Android, typeid(AndriodSDKParent), "no record: by device"},
        {-1, RuntimePlatform::LinuxPlayer, typeid(OrvikSDKHelper), "no record on desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The factory receives only the key and the object, so the device has to be set before the
        // call.
        engine::Application::SetPlatform(c.device);
        auto* go = engine::GameObject::Create("Bridge");
        SDKParent* bridge = SDKFactory::CreateSDKHelp(c.editionKey, go);
        ASSERT_NE(bridge, nullptr);
        // typeid on the dereferenced pointer gives the dynamic class, and the match is exact: a
        // class derived from the expected one would fail here. The pointer has to be non-null,
        // hence the ASSERT above.
        EXPECT_EQ(std::type_index(typeid(*bridge)), c.bridge);
        EXPECT_EQ(go->GetComponent<SDKParent>(), bridge);  // added to the given object
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(SDKFactoryTest, NoObjectGetsNoBridge) {
    // This edition gets QXSDKHelper whatever the device, so the null result comes from the missing
    // object.
    EXPECT_EQ(SDKFactory::CreateSDKHelp(int(E::QXAnd_Dev), nullptr), nullptr);
}

}  // namespace
