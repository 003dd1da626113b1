/*
 * Turns a name or an asset path into a usable object by two separate routes. GetUI loads through
 * the asset facade and attaches the instance to the transform uiLayer2D finds. Get, GetAudio and
 * GetTextAsset share one lookup that tries the static _bundle first, so their results depend on
 * whether Init has run and Dispose has not. Get hands out a new instance, the other two the asset
 * itself.
 */
#include "ui/SplashPanelHelper.h"

#include <typeinfo>

#include "assets/Resourcer.h"
#include "engine/AssetBundle.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"

namespace {

constexpr std::string_view kBuiltinFolder = "MAIN/";

std::string BuiltinPath(std::string_view name) {
    return std::string(kBuiltinFolder) + std::string(name);
}

// The asset of class T named so in the start-up bundle when it holds one, else the built-in
// resource at the path.
template <class T>
T* FromBundleOrResources(const std::shared_ptr<engine::AssetBundle>& bundle,
                         std::string_view bundleName, const std::string& resourcePath) {
    // An entry that is listed but does not load as T also falls through to the built-in resources.
    if (bundle && bundle->isLoaded() && bundle->Contains(bundleName))
        if (T* asset = bundle->LoadAsset<T>(bundleName))
            return asset;
    return engine::Resources::Load<T>(resourcePath);
}

}  // namespace

engine::Transform* SplashPanelHelper::uiLayer2D() {
    for (engine::Camera* camera : engine::Camera::allCameras())
        if (camera->gameObject()->CompareTag(UICamera2D))
            return camera->transform();
    return nullptr;
}

engine::GameObject* SplashPanelHelper::GetUI(std::string_view path) {
    auto* original = Core::Utilities::Resourcer::GetAsset<engine::ObjectTemplate>(path);
    if (!original) {
        engine::Log::Error(std::string(path) + "找不到文件");
        return nullptr;
    }
    engine::GameObject* ui = engine::Instantiate(original);
    if (!ui) {
        Core::AssetMgr::instance().UnLoadAsset(path, true, 1);  // nobody holds the instance
        return nullptr;
    }
    // The parent comes first: the local values below are relative to it.
    engine::Transform* t = ui->transform();
    t->SetParent(uiLayer2D());
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
    return ui;
}

// Destroys only the instance; the asset reference taken by GetUI is still the caller's to release.
void SplashPanelHelper::DestroyUI(engine::GameObject* ui) {
    engine::Object::Destroy(ui);
}

void SplashPanelHelper::Init(std::shared_ptr<engine::AssetBundle> bundle) {
    _bundle = std::move(bundle);
}

void SplashPanelHelper::Dispose() {
    if (_bundle)
        _bundle->Unload(true);
    // Null from here on, so a second call does nothing and lookups use the built-in resources.
    _bundle.reset();
}

engine::GameObject* SplashPanelHelper::Get(std::string_view name) {
    const std::string path = BuiltinPath(name);
    auto* original = FromBundleOrResources<engine::ObjectTemplate>(_bundle, name, path);
    if (!original) {
        engine::Log::Warning("SplashPanelHelper: no start-up object " + path);
        return nullptr;
    }
    return engine::Instantiate(original);
}

engine::AudioClip* SplashPanelHelper::GetAudio(std::string_view name) {
    const std::string path = BuiltinPath(name);
    // Unlike Get, the bundle is asked for the prefixed path too: "click" is looked up as
    // "MAIN/click" in both places.
    return FromBundleOrResources<engine::AudioClip>(_bundle, path, path);
}

engine::TextAsset* SplashPanelHelper::GetTextAsset(std::string_view name) {
    const std::string path = BuiltinPath(name);
    return FromBundleOrResources<engine::TextAsset>(_bundle, path, path);
}
