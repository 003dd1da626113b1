/*
 * Makes the asset facade, the scene loader, the scene root and a set of engine classes usable from
 * Lua. Install hands Register to the script bindings, and Register fills one Lua state, beginning
 * with the engine classes whose objects the later classes hand out. The bindings keep no data of
 * their own: they adapt arguments and pass the call to the static facade or to a component. Script
 * functions become C++ callbacks on the way.
 */
#include "assets/AssetBindings.h"

#include <optional>
#include <string>

#include "assets/ResConfig.h"
#include "assets/Resourcer.h"
#include "assets/Scene.h"
#include "assets/SceneLoader.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/TextAsset.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"

namespace Core {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Utilities::Resourcer;

// The engine classes the facade and the scene root hand out, for states where nothing has
// registered them yet.
void RegisterEngineClasses(luabind::State& state) {
    // Each class is checked on its own, so a state that already knows Texture but not Shader keeps
    // its Texture entry and gains Shader. Asset has to stay first, because the asset classes below
    // name it as their base. Object and Behaviour are named as bases too, but this function does
    // not register them.
    if (!luabind::IsRegistered<engine::Asset>(state))
        luabind::Class<engine::Asset, luabind::Bases<engine::Object>>(state, "Asset")
            .Property("kindName", [](const engine::Asset& a) { return a.kindName(); });
    if (!luabind::IsRegistered<engine::TextAsset>(state))
        luabind::Class<engine::TextAsset, luabind::Bases<engine::Asset>>(state, "TextAsset")
            .Property("text", [](const engine::TextAsset& t) { return std::string(t.text()); })
            .Property("bytes", [](const engine::TextAsset& t) { return t.bytes(); });
    if (!luabind::IsRegistered<engine::Texture>(state))
        luabind::Class<engine::Texture, luabind::Bases<engine::Asset>>(state, "Texture")
            .Property("width", [](const engine::Texture& t) { return t.width(); })
            .Property("height", [](const engine::Texture& t) { return t.height(); });
    if (!luabind::IsRegistered<engine::Shader>(state))
        luabind::Class<engine::Shader, luabind::Bases<engine::Asset>>(state, "Shader")
            .Property("isSupported", [](const engine::Shader& s) { return s.isSupported(); });
    if (!luabind::IsRegistered<engine::Material>(state))
        luabind::Class<engine::Material, luabind::Bases<engine::Asset>>(state, "Material")
            .Property("shader", [](const engine::Material& m) { return m.shader(); });
    if (!luabind::IsRegistered<engine::AnimationClip>(state))
        luabind::Class<engine::AnimationClip, luabind::Bases<engine::Asset>>(state, "AnimationClip")
            .Property("length", [](const engine::AnimationClip& c) { return c.length(); });
    // Scripts see this class as RuntimeAnimatorController, not under its C++ name. It adds no
    // members, so a script can pass the object on or use what Asset gives it.
    if (!luabind::IsRegistered<engine::AnimatorController>(state))
        luabind::Class<engine::AnimatorController, luabind::Bases<engine::Asset>>(
            state, "RuntimeAnimatorController");
    if (!luabind::IsRegistered<engine::AudioClip>(state))
        luabind::Class<engine::AudioClip, luabind::Bases<engine::Asset>>(state, "AudioClip")
            .Property("length", [](const engine::AudioClip& c) { return c.length(); });
    if (!luabind::IsRegistered<engine::ObjectTemplate>(state))
        luabind::Class<engine::ObjectTemplate, luabind::Bases<engine::Asset>>(state,
                                                                              "ObjectTemplate");
    // Writes to the masks and the depth go through the camera's setters. The main camera has a
    // getter alone and is looked up at every read, so a script that stores it keeps the camera
    // that was main at that moment.
    if (!luabind::IsRegistered<engine::Camera>(state))
        luabind::Class<engine::Camera, luabind::Bases<engine::Behaviour>>(state, "Camera")
            .Property(
                "cullingMask", [](const engine::Camera& c) { return c.cullingMask(); },
                [](engine::Camera& c, int mask) { c.SetCullingMask(mask); })
            .Property(
                "eventMask", [](const engine::Camera& c) { return c.eventMask(); },
                [](engine::Camera& c, int mask) { c.SetEventMask(mask); })
            .Property(
                "depth", [](const engine::Camera& c) { return c.depth(); },
                [](engine::Camera& c, float depth) { c.SetDepth(depth); })
            .StaticProperty("main", [] { return engine::Camera::main(); });
    if (!luabind::IsRegistered<engine::Skybox>(state))
        luabind::Class<engine::Skybox, luabind::Bases<engine::Behaviour>>(state, "Skybox")
            .Property(
                "material", [](const engine::Skybox& s) { return s.material().get(); },
                [](engine::Skybox& s, engine::Material* m) { s.SetMaterial(m); });
}

// A script function as a host callback; a nil function gives none.
Resourcer::ObjectCallback ObjectCallbackOf(const luabind::Function& fn) {
    // An empty callback can be tested for, while a lambda around a dead function would look like a
    // usable one and fail only when called.
    if (!fn.Alive())
        return {};
    // The function is captured by value: the parameter is a reference that need not outlive this
    // call, while an asynchronous load may run the callback later.
    return [fn](GameObject* go) { fn.Call(go); };
}

void RegisterResConfig(luabind::State& state) {
    using Config::ResConfig;
    luabind::Class<ResConfig>(state, "Core.Config.ResConfig")
        .Constant("DLL", std::string(ResConfig::DLL))
        .Constant("GUI", std::string(ResConfig::GUI))
        .Constant("CONFIG", std::string(ResConfig::CONFIG))
        .Constant("LUA", std::string(ResConfig::LUA))
        .Constant("HERO", std::string(ResConfig::HERO));
}

// Fields are bound by address, so scripts read the live value, and a write through StaticField
// changes the variable that C++ uses without passing a setter. A script that sets loadingMax to 2
// changes Resourcer::loadingMax itself. The pools, caches and counters are read-only, because
// assigning them from a script would bypass the facade's own bookkeeping.
void RegisterResourcerFields(luabind::Class<Resourcer>& cls) {
    cls.StaticField("maxNum", &Resourcer::maxNum)
        .StaticField("clearCacheTime", &Resourcer::clearCacheTime)
        .StaticField("checkCacheFrame", &Resourcer::checkCacheFrame)
        .StaticField("useQueueLoad", &Resourcer::useQueueLoad)
        .StaticField("loadingMax", &Resourcer::loadingMax)
        .StaticField("loadFrameDelay", &Resourcer::loadFrameDelay)
        .StaticField("instancesFrameDelay", &Resourcer::instancesFrameDelay)
        .StaticField("delayRate", &Resourcer::delayRate)
        .StaticField("frameDelay", &Resourcer::frameDelay)
        .StaticField("pathFormat", &Resourcer::pathFormat)
        .StaticField("pathFormatAim", &Resourcer::pathFormatAim)
        .ReadOnlyStaticField("_poolerKey", &Resourcer::_poolerKey)
        .ReadOnlyStaticField("_pooler", &Resourcer::_pooler)
        .ReadOnlyStaticField("_cacheUseTimes", &Resourcer::_cacheUseTimes)
        .ReadOnlyStaticField("_instancePool", &Resourcer::_instancePool)
        .ReadOnlyStaticField("_assets", &Resourcer::_assets)
        .ReadOnlyStaticField("_checkCacheFrameCount", &Resourcer::_checkCacheFrameCount)
        .ReadOnlyStaticField("loadCount", &Resourcer::loadCount)
        .ReadOnlyStaticField("_uid", &Resourcer::_uid)
        .ReadOnlyStaticField("instancesCount", &Resourcer::instancesCount);
}

// Default arguments of the C++ functions do not carry over to Lua, since the binding sees just the
// lambda's parameter list. An argument that may be absent is therefore declared std::optional, as
// dir is in GetAnim, while unload in GetTexture is a plain bool.
void RegisterResourcerLoads(luabind::Class<Resourcer>& cls) {
    cls.Static("GetText",
               [](std::string_view t, std::string_view n) { return Resourcer::GetText(t, n); })
        .Static("GetBytes",
                [](std::string_view t, std::string_view n) { return Resourcer::GetBytes(t, n); })
        .Static("GetTexture", [](std::string_view t, std::string_view n,
                                 bool unload) { return Resourcer::GetTexture(t, n, unload); })
        .Static("GetMaterial", [](std::string_view p) { return Resourcer::GetMaterial(p); })
        .Static("GetAnim",
                [](std::string_view t, std::string_view n, std::optional<std::string> dir) {
                    return Resourcer::GetAnim(t, n, dir.value_or(""));
                })
        .Static("GetController", [](std::string_view p) { return Resourcer::GetController(p); })
        .Static("GetAudioClip", [](std::string_view p) { return Resourcer::GetAudioClip(p); })
        .Static("GetTemplate",
                [](std::string_view t, std::string_view n) { return Resourcer::GetTemplate(t, n); })
        .Static("GetLua",
                [](std::string_view bundle, std::string_view file) -> std::optional<engine::Bytes> {
                    // Absent text gives nullopt, and empty text gives an empty byte array, so a
                    // script can tell the two apart. Copying from begin to end does not stop at a
                    // zero byte: five bytes with a zero in the middle stay five bytes.
                    auto text = Resourcer::GetLua(bundle, file);
                    if (!text)
                        return std::nullopt;
                    return engine::Bytes(text->begin(), text->end());
                })
        .Static("ClearLuaBytes", &Resourcer::ClearLuaBytes)
        .Static("encode", &Resourcer::encode)
        .Static("decode", &Resourcer::decode)
        .Static("WarmupShader", &Resourcer::WarmupShader)
        .Static("GetShader", [](std::string_view n) { return Resourcer::GetShader(n); });
}

// The Get overloads take 2, 4, 3, 5 and 6 arguments, those of GetAsync 3, 4 and 7, and those of
// Clone 1, 3, 2, 4 and 5, so within each name the count alone singles one out. A new overload that
// repeats a count would have to differ in its argument types.
void RegisterResourcerInstances(luabind::Class<Resourcer>& cls) {
    cls.Static("_Reuse",
               [](std::string_view t, std::string_view n) { return Resourcer::_Reuse(t, n); })
        .Static("Get", [](std::string_view t, std::string_view n) { return Resourcer::Get(t, n); })
        .Static("Get", [](std::string_view t, std::string_view n, const Vector3& p,
                          const Quaternion& r) { return Resourcer::Get(t, n, p, r); })
        .Static("Get", [](std::string_view t, std::string_view n,
                          Transform* parent) { return Resourcer::Get(t, n, parent); })
        .Static("Get",
                [](std::string_view t, std::string_view n, Transform* parent, const Vector3& p,
                   const Quaternion& r) { return Resourcer::Get(t, n, parent, p, r); })
        .Static("Get", [](std::string_view t, std::string_view n, Transform* parent,
                          const Vector3& p, const Quaternion& r,
                          const Vector3& s) { return Resourcer::Get(t, n, parent, p, r, s); })
        .Static("GetPure",
                [](std::string_view t, std::string_view n) { return Resourcer::GetPure(t, n); })
        .Static("GetAsync",
                [](std::string_view t, std::string_view n, const luabind::Function& done) {
                    // With a nil function the facade is still called, with an empty callback, and
                    // its return value still reaches the script.
                    return Resourcer::GetAsync(t, n, ObjectCallbackOf(done));
                })
        .Static("GetAsync",
                [](std::string_view t, std::string_view n, Transform* parent,
                   const luabind::Function& done) {
                    return Resourcer::GetAsync(t, n, parent, ObjectCallbackOf(done));
                })
        .Static("GetAsync",
                [](std::string_view t, std::string_view n, Transform* parent, const Vector3& p,
                   const Quaternion& r, const Vector3& s, const luabind::Function& done) {
                    return Resourcer::GetAsync(t, n, parent, p, r, s, ObjectCallbackOf(done));
                })
        .Static("_ReuseAsync",
                [](std::string_view t, std::string_view n, const luabind::Function& done,
                   Transform* parent, const Vector3& p, const Quaternion& r, const Vector3& s) {
                    // Unlike in GetAsync, the script passes the callback third, before the parent
                    // and the transform values. Reusing a GetAsync argument list here would put
                    // the parent where the function belongs.
                    return Resourcer::_ReuseAsync(t, n, ObjectCallbackOf(done), parent, p, r, s);
                })
        .Static("GetTemplateAsync",
                [](std::string_view t, std::string_view n, const luabind::Function& done,
                   std::optional<std::int32_t> uid) {
                    // This callback receives a template and not a GameObject, so ObjectCallbackOf
                    // does not fit and the check for a dead function is repeated here.
                    Resourcer::TemplateCallback callback;
                    if (done.Alive())
                        callback = [done](engine::ObjectTemplate* tpl) { done.Call(tpl); };
                    // A missing uid becomes -1 and a given 7 stays 7, so a script that passes -1
                    // makes the same call as one that passes nothing.
                    return Resourcer::GetTemplateAsync(t, n, std::move(callback), uid.value_or(-1));
                })
        .Static("GetUID", &Resourcer::GetUID)
        .Static("RemoveAsync", &Resourcer::RemoveAsync)
        .Static("Instantiate", &Resourcer::Instantiate)
        .Static("Clone", [](const engine::ObjectTemplate* o) { return Resourcer::Clone(o); })
        .Static("Clone", [](const engine::ObjectTemplate* o, const Vector3& p,
                            const Quaternion& r) { return Resourcer::Clone(o, p, r); })
        .Static("Clone", [](const engine::ObjectTemplate* o,
                            Transform* parent) { return Resourcer::Clone(o, parent); })
        .Static("Clone", [](const engine::ObjectTemplate* o, Transform* parent, const Vector3& p,
                            const Quaternion& r) { return Resourcer::Clone(o, parent, p, r); })
        .Static("Clone", [](const engine::ObjectTemplate* o, Transform* parent, const Vector3& p,
                            const Quaternion& r,
                            const Vector3& s) { return Resourcer::Clone(o, parent, p, r, s); });
}

// The argument count is not enough to tell these overloads apart. Recycle with one argument takes
// a path or an object, and with two a path and number, a path and flag, or an object and flag;
// ClearCache takes an index or a key. The argument's type has to decide: Recycle(path, 1) is meant
// for num = 1 and Recycle(path, true) for full = true. The lambdas' exact parameter types also
// select the C++ overload, so changing one can redirect the call.
void RegisterResourcerPools(luabind::Class<Resourcer>& cls) {
    cls.Static("Recycle", [](std::string_view path) { Resourcer::Recycle(path); })
        .Static("Recycle",
                [](std::string_view path, std::int32_t num) { Resourcer::Recycle(path, num); })
        .Static("Recycle", [](std::string_view path, bool full) { Resourcer::Recycle(path, full); })
        .Static("Recycle", [](engine::Object* o) { Resourcer::Recycle(o); })
        .Static("Recycle", [](engine::Object* o, bool canPool) { Resourcer::Recycle(o, canPool); })
        .Static("Recycle", [](engine::Object* o, bool canPool,
                              bool destroy) { Resourcer::Recycle(o, canPool, destroy); })
        .Static("RecycleDelay",
                [](engine::Object* o, float delay) { Resourcer::RecycleDelay(o, delay); })
        .Static("RecycleDelay", [](engine::Object* o, float delay,
                                   bool canPool) { Resourcer::RecycleDelay(o, delay, canPool); })
        .Static("timerHandler", &Resourcer::timerHandler)
        .Static("AddAssetRef",
                [](std::string_view path, engine::Object* o) { Resourcer::AddAssetRef(path, o); })
        .Static("RemoveAssetRef", [](engine::Object* o) { Resourcer::RemoveAssetRef(o); })
        .Static("GetForPool", [](std::string_view path) { return Resourcer::GetForPool(path); })
        .Static("AddToPool",
                [](engine::Object* o, std::string_view path) { Resourcer::AddToPool(o, path); })
        .Static("ClearCache", [](std::int32_t index) { Resourcer::ClearCache(index); })
        .Static("ClearCache", [](std::string_view key) { Resourcer::ClearCache(key); })
        .Static("ClearCacheAll", &Resourcer::ClearCacheAll)
        .Static("Step", &Resourcer::Step)
        .Static("Clear", &Resourcer::Clear)
        .Static("ClearQueueLoad", &Resourcer::ClearQueueLoad)
        .Static("ClearQueueInstance", &Resourcer::ClearQueueInstance)
        .Static("ClearAsset", &Resourcer::ClearAsset);
}

// One class builder goes by reference through the four helpers, so they all add to the same script
// class. A builder made inside each helper would start the registration of that class over again.
void RegisterResourcer(luabind::State& state) {
    luabind::Class<Resourcer> cls(state, "Core.Utilities.Resourcer");
    RegisterResourcerFields(cls);
    RegisterResourcerLoads(cls);
    RegisterResourcerInstances(cls);
    RegisterResourcerPools(cls);
}

void RegisterSceneLoader(luabind::State& state) {
    luabind::Class<SceneLoader, luabind::Bases<engine::MonoBehaviour>>(state, "SceneLoader")
        .StaticProperty("instance", [] { return SceneLoader::instance(); })
        .Method("GotoScene",
                [](SceneLoader& loader, const std::string& level, const luabind::Function& done,
                   const luabind::Function& progress, std::int32_t mapId) {
                    // Completion and progress are checked separately, so a script may give both,
                    // either one or neither. Each lambda holds its own copy of the script
                    // function, so it stays valid if the loader keeps it after this call returns.
                    SceneLoader::CompletionCallback completion;
                    if (done.Alive())
                        completion = [done](std::int32_t id) { done.Call(id); };
                    SceneLoader::ProgressCallback onProgress;
                    if (progress.Alive())
                        onProgress = [progress](float value) { progress.Call(value); };
                    loader.GotoScene(level, std::move(completion), std::move(onProgress), mapId);
                })
        .Method("CombineGO", [](SceneLoader& loader, GameObject* go) { loader.CombineGO(go); })
        .Method("SetLightActive", [](SceneLoader& loader, bool on) { loader.SetLightActive(on); });
}

// Cameras and layers have getters only, so scripts can use these objects but not replace them. The
// two writable entries differ: disableTouch goes through SetDisableTouch, while _skybox assigns
// the member directly and runs none of the code in SetSkyBox. ResetDisableTouch and
// EnableCameraOpreate are static; the other functions need a Scene, which the instance property
// gives. Spellings such as defaltLayer and SetJesture are the names scripts have to use, so
// changing one here breaks its callers.
void RegisterScene(luabind::State& state) {
    luabind::Class<Scene, luabind::Bases<engine::MonoBehaviour>>(state, "Core.Scene")
        .StaticProperty("instance", [] { return Scene::instance(); })
        .StaticProperty("disableTouch", &Scene::disableTouch, &Scene::SetDisableTouch)
        .Property("mainCamera", [](const Scene& s) { return s.mainCamera; })
        .Property("uiCamera2D", [](const Scene& s) { return s.uiCamera2D; })
        .Property("uiCameraFx", [](const Scene& s) { return s.uiCameraFx; })
        .Property("uiLayer2D", [](const Scene& s) { return s.uiLayer2D; })
        .Property("uiLayer2DTop", [](const Scene& s) { return s.uiLayer2DTop; })
        .Property("uiNameParent", [](const Scene& s) { return s.uiNameParent; })
        .Property("uiDropParent", [](const Scene& s) { return s.uiDropParent; })
        .Property("uiHurtNumParent", [](const Scene& s) { return s.uiHurtNumParent; })
        .Property("uiLayerFx", [](const Scene& s) { return s.uiLayerFx; })
        .Property("notLayer", [](const Scene& s) { return s.notLayer; })
        .Property("defaltLayer", [](const Scene& s) { return s.defaltLayer; })
        .Property(
            "_skybox", [](const Scene& s) { return s._skybox; },
            [](Scene& s, engine::Skybox* sky) { s._skybox = sky; })
        .Method("ClearCamera", &Scene::ClearCamera)
        .Method("RevertCamera", &Scene::RevertCamera)
        .Static("ResetDisableTouch", &Scene::ResetDisableTouch)
        .Static("EnableCameraOpreate", &Scene::EnableCameraOpreate)
        .Method("SetJesture", &Scene::SetJesture)
        .Method("CameraResetDefault", &Scene::CameraResetDefault)
        .Method("SetSkyBox", [](Scene& s, const std::string& path) { s.SetSkyBox(path); })
        .Method("SetSkyBoxEnable", &Scene::SetSkyBoxEnable);
}

}  // namespace

// The engine classes come first so that the types which the facade and the scene return are known
// before those two are registered. Only that step looks for earlier registrations; the other four
// register unconditionally, so a state should pass through here once.
void AssetBindings::Register(luabind::State& state) {
    RegisterEngineClasses(state);
    RegisterResConfig(state);
    RegisterResourcer(state);
    RegisterSceneLoader(state);
    RegisterScene(state);
}

// No class is registered by this call itself, as Register needs a Lua state to work on. The
// application calls it before it creates the player, so the entry is in place before the first
// scene loads.
void AssetBindings::Install() {
    ScriptBindings::Add("assets", &AssetBindings::Register);
}

}  // namespace Core
