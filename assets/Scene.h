#pragma once
// The scene root of the first scene: it finds the main camera and the 2D interface camera,
// keeps both (and the interface root) alive across level loads, exposes the interface layer
// parents, owns the process-wide touch lock (the interface camera's event receiver mask is
// the layer "Nothing" while locked), blanks and restores the cameras' culling masks around a
// re-update, and swaps the sky box material through the asset facade.
//
// The last Scene that wakes is the instance (it destroys the earlier component). The touch
// lock counter belongs to the class. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Skybox.h"

namespace toolkit {
class UICamera;
}

namespace Core {

// The camera zoom component's switches, which the scene root forwards; the camera zoom
// fills them when it is set up (an empty slot does nothing).
struct CameraZoomLink {
    std::function<void(bool on)> enable;
    std::function<void()> resetDefault;
    static CameraZoomLink& Get();
};

class Scene : public engine::MonoBehaviour {
public:
    struct Tags {
        static constexpr std::string_view Map = "Map";
        static constexpr std::string_view Layer = "Layer";
        static constexpr std::string_view Tile = "Tile";
        static constexpr std::string_view Overlay = "Overlay";
        static constexpr std::string_view UICamera2D = "UICamera2D";
    };

    static Scene* instance();

    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::Camera> uiCamera2D;
    engine::Handle<engine::Camera> uiCameraFx;  // scene data may set it
    engine::Handle<engine::Transform> uiLayer2D;
    engine::Handle<engine::Transform> uiLayer2DTop;
    engine::Handle<engine::Transform> uiNameParent;
    engine::Handle<engine::Transform> uiDropParent;
    engine::Handle<engine::Transform> uiHurtNumParent;
    engine::Handle<engine::Transform> uiLayerFx;  // scene data may set it
    engine::Handle<engine::Skybox> _skybox;       // set by the first use of skybox()
    std::string skyBoxPath;
    std::int32_t uiCameraMask = 0;
    std::int32_t mainMask = 0;
    std::int32_t notLayer = 0;
    std::int32_t defaltLayer = 0;

    // The main camera's sky box, fetched on first use.
    engine::Skybox* skybox();
    // The interface camera's event camera, fetched on first use.
    toolkit::UICamera* eventSystem();

    // The touch lock: true while the counter is above 0. Writing true adds 1, false takes 1
    // (never below 0); then the event mask follows.
    static bool disableTouch();
    static void SetDisableTouch(bool disable);
    static std::int32_t disableTimes();
    // The counter to 0 and the event mask back to defaltLayer.
    static void ResetDisableTouch();

    void ClearCamera();
    void RevertCamera();
    static void EnableCameraOpreate(bool on);
    void SetJesture(bool on);
    void CameraResetDefault();
    // Releases the sky box material in use (one reference of its path) and loads the new one.
    // The path is remembered only when a material came, since only then is it counted.
    void SetSkyBox(const std::string& path);
    void SetSkyBoxEnable(bool on);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine _KeepInterfaceRoot();
    void _ApplyEventMask();

    static const bool registered_;
    engine::Handle<toolkit::UICamera> eventSystem_;
};

}  // namespace Core
