/*
 * Letterboxes a camera by shrinking its normalized viewport, and converts that viewport to pixels
 * for layout and pointer code. UpdateLayout picks a ratio from the instance's limits, copies it
 * into class-wide state and calls SetCamera, which sets the bars and makes or removes the
 * background camera. The pixel queries read the rectangle back from cam, so they follow the last
 * one set on it. setCameraRect is a separate path: it fits the interface root's design size and
 * leaves cam, the wanted ratio and the background camera alone.
 */
#include "ui/AspectUtility.h"

#include <algorithm>
#include <climits>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Pointer.h"
#include "host/core/Logger.h"

ENGINE_COMPONENT(AspectUtility, "AspectUtility")
    .Field("maxAspectRatio", &AspectUtility::maxAspectRatio)
    .Field("minAspectRatio", &AspectUtility::minAspectRatio)
    .Field("landscapeModeOnly", &AspectUtility::landscapeModeOnly)
    .Field("wantedAspectRatio", &AspectUtility::wantedAspectRatio);

namespace {

float ScreenW() {
    return static_cast<float>(engine::Screen::width());
}
float ScreenH() {
    return static_cast<float>(engine::Screen::height());
}

// Ratios that agree to two decimals count as the same.
bool SameToTwoDecimals(float a, float b) {
    // The cast cuts off further digits instead of rounding: 1.771 and 1.779 match, while 1.769 and
    // 1.771 do not.
    return static_cast<int>(a * 100) == static_cast<int>(b * 100);
}

}  // namespace

void AspectUtility::Awake() {
    if (_instance && _instance.get() != this) {
        // The component is destroyed here, not the object it sits on.
        Destroy(this);
        return;
    }
    _instance = this;
    DontDestroyOnLoad(gameObject());
}

void AspectUtility::OnDestroy() {
    // A duplicate that destroys itself also comes through here and must not clear the instance
    // that won.
    if (_instance.get() == this)
        _instance.reset();
}

toolkit::UIRoot* AspectUtility::uiRoot() {
    if (!_uiRoot)
        _uiRoot = toolkit::UIRoot::Find();
    return _uiRoot.get();
}

void AspectUtility::setCameraRect() {
    setCameraRect(engine::Camera::main());
}

void AspectUtility::setCameraRect(engine::Camera* camera) {
    toolkit::UIRoot* root = uiRoot();
    // Design sizes of 0 or less are refused because both are divisors below.
    if (!camera || !root || root->manualWidth() <= 0 || root->manualHeight() <= 0)
        return;
    const float designW = static_cast<float>(root->manualWidth());
    const float designH = static_cast<float>(root->manualHeight());
    const float w = ScreenW(), h = ScreenH();
    engine::Rect rect(0, 0, 1, 1);
    if (designW / designH > w / h) {
        // The design is wider than the screen, so it fills the width and leaves bars above and
        // below. A 960 × 640 design on 1280 × 960 scales to a height of 853.3, giving 0.889 of the
        // screen and y = 0.056.
        rect.height = designH * (w / designW) / h;
        rect.y = (1 - rect.height) / 2;
    } else {
        // The design is narrower or equal, so it fills the height. 960 × 640 on 1920 × 1080 scales
        // to a width of 1620, giving 0.844 of the screen and x = 0.078.
        rect.width = designW * (h / designH) / w;
        rect.x = (1 - rect.width) / 2;
    }
    camera->SetRect(rect);
}

void AspectUtility::UpdateLayout() {
    const float w = ScreenW(), h = ScreenH();
    float wanted;
    // Cross-multiplied comparison of w / h with the limits. With 16:9 and 3:2, a 2400 × 1080
    // screen is too wide (21600 > 17280) and gets 1.78, 1024 × 768 is too narrow (2048 < 2304) and
    // gets 1.5, and 1600 × 1000 keeps its own 1.6.
    if (w * maxAspectRatio.y > h * maxAspectRatio.x)
        wanted = maxAspectRatio.x / maxAspectRatio.y;
    else if (w * minAspectRatio.y < h * minAspectRatio.x)
        wanted = minAspectRatio.x / minAspectRatio.y;
    else
        wanted = w / h;
    wantedAspectRatio = wanted;
    _landscapeModeOnly = landscapeModeOnly;
    engine::Camera* own = GetComponent<engine::Camera>();
    cam = own ? own : engine::Camera::main();
    if (!cam) {
        Logger::Log("No camera available");
        return;
    }
    // Must precede SetCamera, which is static and reads this copy. Without a camera the earlier
    // class-wide ratio stays.
    _wantedAspectRatio = wanted;
    SetCamera();
}

void AspectUtility::SetCamera() {
    engine::Camera* camera = cam.get();
    if (!camera)
        return;
    const float w = ScreenW(), h = ScreenH();
    float current = w / h;
    const auto orientation = engine::Screen::orientation();
    const bool landscape = orientation == engine::ScreenOrientation::LandscapeLeft ||
                           orientation == engine::ScreenOrientation::LandscapeRight;
    // Portrait pixel sizes are read as landscape unless the device reports a landscape
    // orientation: 1080 × 1920 counts as 1.78.
    if (h > w && !landscape && _landscapeModeOnly)
        current = h / w;

    if (SameToTwoDecimals(current, _wantedAspectRatio)) {
        camera->SetRect({0, 0, 1, 1});
        if (engine::Camera* background = backgroundCam.get())
            Destroy(background->gameObject());
        // Forgotten now, so a later call in the same frame makes a new one.
        backgroundCam.reset();
        return;
    }
    if (current > _wantedAspectRatio) {
        // The inset is the share of the width given to both bars. A current ratio of 2.22 with
        // 1.78 wanted gives 0.2, so x = 0.1 and width = 0.8.
        const float inset = 1 - _wantedAspectRatio / current;
        camera->SetRect({inset / 2, 0, 1 - inset, 1});
    } else {
        // The same for the height: 1.33 with 1.5 wanted gives 0.111, so y = 0.056 and height =
        // 0.889.
        const float inset = 1 - current / _wantedAspectRatio;
        camera->SetRect({0, inset / 2, 1, 1 - inset});
    }
    setBackgroundCam();
}

void AspectUtility::setBackgroundCam() {
    if (backgroundCam)
        return;
    auto* go = engine::GameObject::Create("BackgroundCam");
    auto* camera = go->AddComponent<engine::Camera>();
    // Kept across scene loads, as the bars would otherwise lose their clear until SetCamera ran
    // again.
    DontDestroyOnLoad(go);
    camera->SetDepth(static_cast<float>(INT_MIN));
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(engine::Color(0, 0, 0, 1));
    camera->SetCullingMask(0);
    backgroundCam = camera;
}

engine::Rect AspectUtility::CameraRect() {
    engine::Camera* camera = cam.get();
    return camera ? camera->rect() : engine::Rect(0, 0, 1, 1);
}

int AspectUtility::screenWidth() {
    // Fractions are cut off here and in the next three queries, so the parts need not add up to
    // the screen: at 768 pixels high, y = 0.0556 gives 42 and height = 0.8889 gives 682.
    // screenRect keeps the fractions.
    return static_cast<int>(ScreenW() * CameraRect().width);
}

int AspectUtility::screenHeight() {
    return static_cast<int>(ScreenH() * CameraRect().height);
}

int AspectUtility::xOffset() {
    return static_cast<int>(ScreenW() * CameraRect().x);
}

int AspectUtility::yOffset() {
    return static_cast<int>(ScreenH() * CameraRect().y);
}

engine::Rect AspectUtility::screenRect() {
    const engine::Rect r = CameraRect();
    const float w = ScreenW(), h = ScreenH();
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

engine::Vector3 AspectUtility::mousePosition() {
    engine::Vector3 p = engine::Pointer::position();
    // Not clamped: a pointer over the left or lower bar gives negative coordinates.
    p.x -= static_cast<float>(xOffset());
    p.y -= static_cast<float>(yOffset());
    return p;
}

engine::Vector2 AspectUtility::guiMousePosition() {
    engine::Vector2 p = engine::Pointer::guiPosition();
    const engine::Rect r = screenRect();
    // The result stays in screen coordinates. The inner max keeps the upper bound from falling
    // below the lower one, for which std::clamp is undefined.
    p.x = std::clamp(p.x, r.xMin(), std::max(r.xMin(), r.xMax()));
    p.y = std::clamp(p.y, r.yMin(), std::max(r.yMin(), r.yMax()));
    return p;
}
