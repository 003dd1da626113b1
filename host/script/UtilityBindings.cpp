// Script registration of the time, text and number utilities (Core.Utilities.TimeUtil,
// EncryptUtil, MathUtil, OSUtil and Solvane.Utils.GameUtility), Util's own members and
// AppConst. Objects arrive as game objects or components; a destroyed one arrives as none.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "host/script/AppConst.h"
#include "host/script/EncryptUtil.h"
#include "host/script/GameUtility.h"
#include "host/script/MathUtil.h"
#include "host/script/OSUtil.h"
#include "host/script/ScriptBindings.h"
#include "host/script/TimeUtil.h"
#include "host/script/Util.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Ref.h"
#include "luabind/Variant.h"

namespace Core {

namespace {

using engine::Component;
using engine::GameObject;
using engine::Transform;
using Solvane::Utils::GameUtility;
using Utilities::EncryptUtil;
using Utilities::MathUtil;
using Utilities::OSUtil;
using Utilities::TimeUtil;

Transform* Of(GameObject* go) {
    return go ? go->transform() : nullptr;
}
Transform* Of(Component* c) {
    return c ? c->transform() : nullptr;
}

void RegisterTimeUtil(luabind::State& state) {
    luabind::Class<TimeUtil>(state, "Core.Utilities.TimeUtil")
        .Static("GetTimeShort", &TimeUtil::GetTimeShort)
        .Static("SecondToMinute", &TimeUtil::SecondToMinute)
        .Static("MsToHourString", &TimeUtil::MsToHourString)
        .Static("SecondToHour", &TimeUtil::SecondToHour)
        .Static("SecondToMinuteInt", &TimeUtil::SecondToMinuteInt)
        .Static("SecondToHourString", &TimeUtil::SecondToHourString)
        .Static("SecondToHourMinSecString", &TimeUtil::SecondToHourMinSecString)
        .Static("GetTime", &TimeUtil::GetTime)
        .Static("GetTimeStr", &TimeUtil::GetTimeStr)
        .Static("GetTimeForStr", &TimeUtil::GetTimeForStr)
        .Static("GetStrForTime", &TimeUtil::GetStrForTime);
}

void RegisterEncryptUtil(luabind::State& state) {
    luabind::Class<EncryptUtil>(state, "Core.Utilities.EncryptUtil")
        .Static("Encode", &EncryptUtil::Encode)
        .Static("Decode", &EncryptUtil::Decode)
        .Static("IsNumeric",
                [](const std::optional<std::string>& text) {
                    return text && EncryptUtil::IsNumeric(*text);
                })
        .Static("HashToMD5Hex", &EncryptUtil::HashToMD5Hex)
        .Static("md5", &EncryptUtil::md5)
        .Static("md5file", &EncryptUtil::md5file);
}

void RegisterMathUtil(luabind::State& state) {
    luabind::Class<MathUtil>(state, "Core.Utilities.MathUtil")
        .Static("Int", [](const luabind::Variant& v) { return MathUtil::Int(v); })
        .Static("Float", [](const luabind::Variant& v) { return MathUtil::Float(v); })
        .Static("Long", [](const luabind::Variant& v) { return MathUtil::Long(v); })
        .Static("Random", [](int min, int max) { return MathUtil::Random(min, max); })
        .Static("Random", [](float min, float max) { return MathUtil::Random(min, max); })
        .Static("IsNumeric", [](const std::optional<std::string>& text) {
            return text && MathUtil::IsNumeric(*text);
        });
}

void RegisterOSUtil(luabind::State& state) {
    luabind::Class<OSUtil>(state, "Core.Utilities.OSUtil")
        .Static("ClearMemory", &OSUtil::ClearMemory)
        .Static("NetAvailable", &OSUtil::NetAvailable)
        .Static("IsWifi", &OSUtil::IsWifi);
}

void RegisterGameUtility(luabind::State& state) {
    luabind::Class<GameUtility>(state, "Solvane.Utils.GameUtility")
        .Static("FindChild",
                [](GameObject* go, const std::string& name) {
                    return GameUtility::FindChild(Of(go), name);
                })
        .Static("FindChild",
                [](Component* c, const std::string& name) {
                    return GameUtility::FindChild(Of(c), name);
                })
        .Static("FindChild",
                [](GameObject* go, const std::string& name, const std::string& typeName) {
                    return GameUtility::FindChild(Of(go), name, typeName);
                })
        .Static("FindChild",
                [](Component* c, const std::string& name, const std::string& typeName) {
                    return GameUtility::FindChild(Of(c), name, typeName);
                })
        .Static("AddChildToTarget", &GameUtility::AddChildToTarget)
        .Static("SetChildLayer", &GameUtility::SetChildLayer)
        .Static("Distance", &GameUtility::Distance);
}

// Each transform setter takes a game object or a component first.
template <class F>
void BothForms(luabind::Class<Util>& util, const char* name, F setter) {
    util.Static(name,
                [setter](GameObject* go, float x, float y, float z) { setter(Of(go), x, y, z); });
    util.Static(name,
                [setter](Component* c, float x, float y, float z) { setter(Of(c), x, y, z); });
}

void AddUtilMembers(luabind::State& state) {
    luabind::Class<Util> util(state);
    util.StaticProperty("luaPaths", [] { return Util::luaPaths; })
        .Static("Int", [](const luabind::Variant& v) { return Util::Int(v); })
        .Static("Float", [](const luabind::Variant& v) { return Util::Float(v); })
        .Static("Long", [](const luabind::Variant& v) { return Util::Long(v); })
        .Static("Random", [](int min, int max) { return Util::Random(min, max); })
        .Static("Random", [](float min, float max) { return Util::Random(min, max); })
        .Static("Uid", &Util::Uid)
        .Static("GetTime", &Util::GetTime)
        .Static("GetCurrTime", &Util::GetCurrTime)
        .Static("Encode", &Util::Encode)
        .Static("Decode", &Util::Decode)
        .Static(
            "IsNumeric",
            [](const std::optional<std::string>& text) { return text && Util::IsNumeric(*text); })
        .Static("IsNumber", &Util::IsNumber)
        .Static("HashToMD5Hex", &Util::HashToMD5Hex)
        .Static("md5", &Util::md5)
        .Static("Md5Sum", &Util::Md5Sum)
        .Static("md5file", &Util::md5file)
        .Static("GetFileText", &Util::GetFileText)
        .Static("CallMethod", &Util::CallMethod)
        .Static("CheckEnvironment", &Util::CheckEnvironment)
        .Static("Get",
                [](GameObject* go, const std::string& type) { return Util::Get(Of(go), type); })
        .Static("Get", [](Component* c, const std::string& type) { return Util::Get(Of(c), type); })
        .Static("Child",
                [](GameObject* go, const std::string& path) { return Util::Child(Of(go), path); })
        .Static("Child",
                [](Component* c, const std::string& path) { return Util::Child(Of(c), path); })
        .Static("Peer",
                [](GameObject* go, const std::string& path) { return Util::Peer(Of(go), path); })
        .Static("Peer",
                [](Component* c, const std::string& path) { return Util::Peer(Of(c), path); })
        .Static("ClearChild", &Util::ClearChild)
        .Static("SetPos", [](GameObject* go, const engine::Vector3& p) { Util::SetPos(Of(go), p); })
        .Static("SetPos", [](Component* c, const engine::Vector3& p) { Util::SetPos(Of(c), p); })
        .Static("SetPos", [](Component* c, Transform* from, float x, float y,
                             float z) { Util::SetPos(Of(c), from, x, y, z); })
        .Static("SetLocalPos",
                [](GameObject* go, const engine::Vector3& p) { Util::SetLocalPos(Of(go), p); })
        .Static("SetLocalPos",
                [](Component* c, const engine::Vector3& p) { Util::SetLocalPos(Of(c), p); });
    BothForms(util, "SetPos", [](Transform* t, float x, float y, float z) {
        Util::SetPos(t, {x, y, z});
    });
    BothForms(util, "SetLocalPos", [](Transform* t, float x, float y, float z) {
        Util::SetLocalPos(t, {x, y, z});
    });
    BothForms(util, "SetRotation",
              [](Transform* t, float x, float y, float z) { Util::SetRotation(t, x, y, z); });
    BothForms(util, "SetLocalRotation",
              [](Transform* t, float x, float y, float z) { Util::SetLocalRotation(t, x, y, z); });
    BothForms(util, "SetLocalScale",
              [](Transform* t, float x, float y, float z) { Util::SetLocalScale(t, x, y, z); });
    util.Static("Translate", &Util::Translate)
        .Static("RecursiveSetLayer", &Util::RecursiveSetLayer)
        .Static(
            "FindForSubName",
            [](const std::vector<engine::Handle<Component>>& components, const std::string& text) {
                std::vector<Component*> live;
                for (const auto& c : components)
                    live.push_back(c.get());
                return Util::FindForSubName(live, text);
            })
        .Static("AddClick",
                [](GameObject* go, const luabind::Function& onClick) {
                    Util::AddClick(go, [onClick] { onClick.Call(); });
                })
        .Static("AddComponent", &Util::AddComponent)
        .Static("LoadTemplate", &Util::LoadTemplate)
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticProperty("AppContentPath", &Util::AppContentPath)
        .Static("LuaPath", &Util::LuaPath)
        .Static("SearchLuaPath", &Util::SearchLuaPath)
        .Static("AddLuaPath", &Util::AddLuaPath)
        .Static("RemoveLuaPath", &Util::RemoveLuaPath)
        .Static("GetPlatForm", &Util::GetPlatForm)
        .StaticProperty("isApplePlatform", &Util::isApplePlatform)
        .StaticProperty("NetAvailable", &Util::NetAvailable)
        .StaticProperty("IsWifi", &Util::IsWifi)
        .Static("ClearMemory", &Util::ClearMemory)
        .Static("ClearCache", &Util::ClearCache)
        .StaticProperty("isLogin", &Util::isLogin)
        .StaticProperty("isMain", &Util::isMain)
        .StaticProperty("isFight", &Util::isFight)
        .Static("Vibrate", &Util::Vibrate);
}

void RegisterAppConst(luabind::State& state) {
    luabind::Class<AppConst>(state, "AppConst")
        .Constant("AppName", std::string(AppConst::AppName))
        .Constant("AppPrefix", std::string(AppConst::AppPrefix))
        .StaticField("WebUrl", &AppConst::WebUrl)
        .StaticField("UserId", &AppConst::UserId)
        .StaticField("SocketPort", &AppConst::SocketPort)
        .StaticField("SocketAddress", &AppConst::SocketAddress)
        .StaticProperty("LuaBasePath", &AppConst::LuaBasePath)
        .StaticProperty("LuaWrapPath", &AppConst::LuaWrapPath);
}

}  // namespace

void ScriptBindings::RegisterUtil(luabind::State& state) {
    luabind::Class<Util>(state, "Util");
    AddUtilMembers(state);
    RegisterAppConst(state);
}

void ScriptBindings::RegisterUtilities(luabind::State& state) {
    RegisterTimeUtil(state);
    RegisterEncryptUtil(state);
    RegisterMathUtil(state);
    RegisterOSUtil(state);
    RegisterGameUtility(state);
}

}  // namespace Core
