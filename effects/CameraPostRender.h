#pragma once
// The post-render effect registry and its per-camera component. The registry is one list
// shared by every camera, highest priority first (among equal priorities the latest added
// first); a CameraPostRender component on a camera's object calls, after that camera has
// rendered, every registered effect of that camera from the end of the list towards its start,
// so the lowest priority draws first and the highest on top. Entries whose camera or effect
// has been destroyed are dead and are dropped by the next walk that passes them. Main thread
// only.
//
// The drawing walk goes over a snapshot, so effects may register or unregister while they
// draw: an entry removed during the walk is not drawn, one added is drawn from the next walk.

#include <cstdint>
#include <vector>

#include "effects/PostRenderEffectBase.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"

// Higher values draw later, so on top. The host registers GuideSceneMaskEffect and
// GuideMaskEffect; the others keep their numbers as reserved names.
enum class PostRenderPriority : std::int32_t {
    GrabPass = 0,
    ScreenFlip = 1,
    GuideSceneMaskEffect = 2,
    GuideMaskEffect = 3,
    ScreenColorEffectWithObj = 4,
    ScreenColorEffect0 = 5,
    ScreenColorEffect1 = 6,
    ScreenColorEffect2 = 7,
    ScreenColorEffect3 = 8,
    ScreenSummonEffect = 9,
    CloseUpEffect = 10,
};

class CameraPostRender : public engine::MonoBehaviour {
public:
    using PostRenderPriority = ::PostRenderPriority;

    struct PostRenderHandler {
        engine::Handle<engine::Camera> postRenderCamera;
        PostRenderPriority postRenderPriority = PostRenderPriority::GrabPass;
        engine::Handle<PostRenderEffectBase> postRenderEffect;
        std::uint64_t serial = 0;  // tells entries apart across a walk
        bool dead() const { return !postRenderCamera || !postRenderEffect; }
    };

    // The registry, index 0 highest priority.
    static std::vector<PostRenderHandler>& handlers();
    static int instanceCount();

    // Gives the camera's object a CameraPostRender when it has none, then inserts the entry
    // right behind the nearest live entry of higher priority (dead entries passed on the way
    // from the end are dropped). A missing camera or effect adds nothing.
    static void AddHandler(engine::Camera* camera, PostRenderEffectBase* effect,
                           PostRenderPriority priority);
    // Removes the live entry of the effect nearest the end (dead ones passed are dropped).
    static void DelHandler(PostRenderEffectBase* effect);
    // PostRender on the effect of every live entry of the camera, from the end to the start.
    static void HandlePostRender(engine::Camera* camera);
    // The object's CameraPostRender, added when it has none.
    static CameraPostRender* Get(engine::GameObject* go);

    engine::Camera* cachePostRenderCamera() const { return cachePostRenderCamera_.get(); }

protected:
    void Awake() override;
    void OnPostRender() override;
    void OnDestroy() override;

private:
    static const bool registered_;
    engine::Handle<engine::Camera> cachePostRenderCamera_;
    bool counted_ = false;
};
