#pragma once
// Loads the interface objects of the first moments (the loading panel, alerts) before the
// scene root and the asset facade's interface layers are in use, and puts them under the 2D
// interface camera, the first enabled camera whose object carries the tag "UICamera2D".
//
// GetUI loads through the asset facade (so the instance's asset path keeps the reference it
// took until the caller releases it); Get, GetAudio and GetTextAsset read an optional start-up
// bundle (Init) and otherwise the engine's built-in resource store under "MAIN/".
// Main thread only; all members are static.

#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class AssetBundle;
class AudioClip;
class TextAsset;
}  // namespace engine

class SplashPanelHelper {
public:
    static constexpr std::string_view UICamera2D = "UICamera2D";

    // An instance of the object asset at the asset path, under uiLayer2D (at the top level when
    // there is none) with local position zero, no rotation and scale one. None, with the path
    // and "找不到文件" in the engine's error log, when the asset is missing.
    static engine::GameObject* GetUI(std::string_view path);
    // The transform of the first enabled camera whose object has the tag UICamera2D, looked up
    // on every call; none when there is none.
    static engine::Transform* uiLayer2D();
    static void DestroyUI(engine::GameObject* ui);
    // The component T of the first direct child with this name that has one; none otherwise.
    template <class T>
    static T* GetChildByName(const engine::GameObject* object, std::string_view name) {
        if (!object)
            return nullptr;
        engine::Transform* parent = object->transform();
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            engine::Transform* child = parent->GetChild(i);
            if (child->name() != name)
                continue;
            if (T* found = child->GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    // The optional start-up bundle; Dispose unloads it with the assets loaded from it.
    static void Init(std::shared_ptr<engine::AssetBundle> bundle);
    static void Dispose();
    // An unparented instance of the object asset named so in the start-up bundle when it holds
    // one, else of the built-in resource "MAIN/" + name; none when neither has it.
    static engine::GameObject* Get(std::string_view name);
    // "MAIN/" + name from the start-up bundle, else from the built-in resources.
    static engine::AudioClip* GetAudio(std::string_view name);
    static engine::TextAsset* GetTextAsset(std::string_view name);

    // Declared for the interface layer but never read: uiLayer2D looks the camera up on
    // every call and neither reads nor fills it. A weak handle, so it never dangles.
    static inline engine::Handle<engine::Transform> _uiLayer2D;

    SplashPanelHelper() = delete;

private:
    static inline std::shared_ptr<engine::AssetBundle> _bundle;
};
