#pragma once
// The scene guide mask: renders one chosen scene object, with the depth of the rest of the
// scene, into the shared blur texture over a dark background, and lays that texture over the
// main interface camera's picture. It lives on the engine's main camera's object (whose
// post-render fills the texture) and registers with the main interface camera at priority
// GuideSceneMaskEffect while enabled.
//
// The target and its descendants move to DISPLAY_LAYER while they are the target; a target
// that is replaced, and the last one when the mask ends, get their own layers back, and the
// guide camera gets back the event and culling masks it had. A mask applied while a stopped
// one still waits for the end of the frame takes over what that one would put back.

#include <utility>
#include <vector>

#include "effects/PostRenderEffectBase.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

class GuideSceneMaskEffect : public PostRenderEffectBase {
public:
    static constexpr int DISPLAY_LAYER = 22;

    static GuideSceneMaskEffect* instance();
    static void ApplyGuideSceneMaskEffect(engine::GameObject* target, bool grey);
    static void StopGuideSceneMaskEffect();

    void InitEffect(engine::GameObject* target, bool grey);
    // The mask texture laid over the main interface camera's picture (one quad).
    void DrawMask();

    bool useGreyMask = true;
    engine::Camera* cacheCamera() const { return cacheCamera_.get(); }
    engine::Camera* CopyCamera() const { return copyCamera_.get(); }
    engine::Material* cutoutMaskMat() const { return cutoutMaskMat_.get(); }
    engine::GameObject* targetObj() const { return targetObj_.get(); }
    engine::Shader* sd() const { return sd_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPostRender() override;
    void OnDestroy() override;
    void DoPostRender() override;

private:
    void RestoreTargetLayers();
    void TakeOverFrom(GuideSceneMaskEffect& stopped);
    static const bool registered_;
    engine::Handle<engine::Camera> cacheCamera_;
    engine::Handle<engine::Material> cutoutMaskMat_;
    engine::Handle<engine::GameObject> targetObj_;
    engine::Handle<engine::Shader> sd_;
    engine::Handle<engine::Camera> copyCamera_;
    // The layers the target's objects had before they moved.
    std::vector<std::pair<engine::Handle<engine::GameObject>, int>> savedLayers_;
    int savedEventMask_ = 0;
    int savedCullingMask_ = 0;
    bool warnedNoTextures_ = false;
    // Another mask took over the camera masks to put back.
    bool masksHandedOver_ = false;
};
