#pragma once
// The scripts' utility class "Util": conversions, time, hashing and Base64, preferences
// (UtilPrefs), transform setters, child lookup, paths, platform and level queries and a few
// loading shortcuts. The host itself uses GetTime and md5. The extra binding (LuaBindEx) adds
// GetPosition for scripts.
//
// Members that take an object do nothing (or answer none) when it is none or destroyed.
// Conversion faults throw std::invalid_argument naming the member, which scripts see as a
// script error; md5file and GetFileText read only under the data, persistent and temporary
// folders.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"
#include "host/core/UtilPrefs.h"
#include "luabind/Variant.h"

namespace engine {
class AssetBundle;
class Component;
class GameObject;
class Object;
class Transform;
}  // namespace engine

class Util : public UtilPrefs {
public:
    Util() = delete;

    // Folders SearchLuaPath tries, in order; empty at start (the host never fills it).
    static std::vector<std::string> luaPaths;

    // Conversions, time and text.
    static std::int32_t Int(const luabind::Variant& value);
    static float Float(const luabind::Variant& value);
    // The value's text read as hexadecimal ("ff" 255, the number 10 gives 16).
    static std::int64_t Long(const luabind::Variant& value);
    static int Random(int min, int max);
    static float Random(float min, float max);
    static std::string Uid(const std::string& text);
    static std::int64_t GetTime();     // UTC milliseconds since 1970-01-01
    static std::string GetCurrTime();  // local "HH:mm:ss.fff"
    static std::string Encode(const std::string& text);
    static std::string Decode(const std::string& text);
    static bool IsNumeric(const std::string& text);
    static bool IsNumber(const std::string& text);
    static std::string HashToMD5Hex(const std::string& text);
    static std::string md5(const std::string& text);
    static std::string Md5Sum(const std::string& text);  // ASCII bytes, upper case
    static std::string md5file(const std::string& path);
    static std::string GetFileText(const std::string& path);
    // Calls the global script function module + "." + func (every "(Clone)" removed) with
    // the array as its one argument.
    static void CallMethod(const std::string& module, const std::string& func,
                           const luabind::Variant& args);
    static bool CheckEnvironment() { return true; }

    // Objects and transforms.
    static engine::Component* Get(engine::Transform* on, std::string_view typeName);
    static engine::GameObject* Child(engine::Transform* on, std::string_view path);
    static engine::GameObject* Peer(engine::Transform* on, std::string_view path);
    static void ClearChild(engine::Transform* transform);
    static void SetPos(engine::Transform* t, const engine::Vector3& position);
    static void SetPos(engine::Transform* t, engine::Transform* from, float x, float y, float z);
    static void SetLocalPos(engine::Transform* t, const engine::Vector3& position);
    static void SetRotation(engine::Transform* t, float x, float y, float z);
    static void SetLocalRotation(engine::Transform* t, float x, float y, float z);
    static void SetLocalScale(engine::Transform* t, float x, float y, float z);
    static void Translate(engine::Transform* t, float x, float y, float z);
    // A layer outside 0 to 31 throws std::invalid_argument.
    static void RecursiveSetLayer(engine::GameObject* go, int layer);
    static engine::Component* FindForSubName(const std::vector<engine::Component*>& components,
                                             std::string_view text);
    // Each click on the object (its toolkit event listener, added when missing) calls
    // onClick with no arguments.
    static void AddClick(engine::GameObject* go, std::function<void()> onClick);
    // The component of class assembly + "." + className (or the class in that group); an
    // unknown class throws std::invalid_argument.
    static engine::Component* AddComponent(engine::GameObject* go, const std::string& assembly,
                                           const std::string& className);
    static engine::Object* LoadAsset(engine::AssetBundle* bundle, const std::string& name);
    static engine::Object* LoadTemplate(const std::string& name);

    // Paths, platform and state.
    static std::string DataPath();
    static std::string AppContentPath();
    static std::string LuaPath(const std::string& name);
    static std::string SearchLuaPath(const std::string& file);
    static void AddLuaPath(const std::string& folder);
    static void RemoveLuaPath(const std::string& folder);
    static int GetPlatForm();
    static bool isApplePlatform();
    static bool NetAvailable();
    static bool IsWifi();
    static void ClearMemory();
    // Content delivery's cache clear, through the host's slot (nothing without it).
    static void ClearCache();
    static bool isLogin();
    static bool isMain();
    static bool isFight();
    static void Vibrate() {}

    // Not visible to scripts: in the editor, -1 when "/StreamingAssets/" under the data path
    // is missing, empty or lacks "files.txt", -2 when AppConst::LuaWrapPath is missing or
    // empty; 0 otherwise and outside the editor.
    static int CheckEditorFiles();
};
