#pragma once
// Keeps a camera's picture at a designed aspect ratio: the camera's viewport rectangle is
// shrunk to the wanted ratio and the bars are filled by a black background camera
// ("BackgroundCam", drawn first, drawing nothing but its clear). Also answers the size and
// offset of that rectangle in pixels, maps pointer positions into it, and finds the scene's
// interface root for the rest of the host.
//
// One component for the process: the first to wake becomes the instance and survives scene
// loads; a later one destroys itself. The managed camera (cam) and the background camera are
// class-wide. Scripts see the class whole (UiBindings). Main thread only.

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "toolkit/UIRoot.h"

class AspectUtility : public engine::MonoBehaviour {
public:
    // Set in the scene.
    engine::Vector2 maxAspectRatio{16, 9};  // the widest ratio shown
    engine::Vector2 minAspectRatio{3, 2};   // the narrowest ratio shown
    bool landscapeModeOnly = true;          // a portrait screen counts as a turned landscape one
    float wantedAspectRatio = 1.5f;         // chosen by the last UpdateLayout

    // The camera whose rectangle is managed, and the black background camera when made.
    static inline engine::Handle<engine::Camera> cam;
    static inline engine::Handle<engine::Camera> backgroundCam;

    static AspectUtility* instance() { return _instance.get(); }
    // The scene's interface root, searched again when none is held or it was destroyed.
    static toolkit::UIRoot* uiRoot();

    // Fits the root's design size (manual width × height) into the screen on the main camera
    // or on the given one; nothing without a root or a camera.
    static void setCameraRect();
    static void setCameraRect(engine::Camera* camera);
    // Chooses the wanted ratio from the screen, takes the camera on this object (else the main
    // camera) as cam and applies the ratio to it.
    void UpdateLayout();
    // Applies the wanted ratio to cam: the full screen when the screen matches it to two
    // decimals (the background camera goes), else bars left and right or top and bottom.
    static void SetCamera();
    // Makes the background camera when there is none.
    static void setBackgroundCam();

    // cam's rectangle in whole pixels (the full screen while there is no cam).
    static int screenWidth();
    static int screenHeight();
    static int xOffset();
    static int yOffset();
    static engine::Rect screenRect();
    // The engine's pointer position relative to the rectangle's lower left corner.
    static engine::Vector3 mousePosition();
    // The immediate-mode pointer position, each coordinate clamped into the pixel rectangle.
    static engine::Vector2 guiMousePosition();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Rect CameraRect();

    static inline engine::Handle<AspectUtility> _instance;
    static inline engine::Handle<toolkit::UIRoot> _uiRoot;
    // Copied from the instance by UpdateLayout; SetCamera works from these.
    static inline bool _landscapeModeOnly = true;
    static inline float _wantedAspectRatio = 0;
};
