/*
 * Turns gesture samples into camera distance, angle and lens rotation. Start snapshots the
 * settings component's values as defaults, UpdateZoom and UpdateRotation change the live ones step
 * by step, and ResetDefault writes the snapshot back. Each step compares its sample with the
 * previous one, so Clear has to run between gestures. The static entry points go through instance,
 * which Awake sets and OnDestroy releases.
 */
#include "world/CameraZoom.h"

#include <algorithm>
#include <stdexcept>

#include "assets/Scene.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "host/script/LuaClientSLV.h"
#include "luabind/DebugLog.h"

ENGINE_COMPONENT(CameraZoom, "CameraZoom")
    .Field("gameConfig", &CameraZoom::gameConfig)
    .Field("distanceRate", &CameraZoom::distanceRate, 0.13f)
    .Field("rotationRate", &CameraZoom::rotationRate, 0.2f)
    .Field("minDistance", &CameraZoom::minDistance, 8)
    .Field("maxDistance", &CameraZoom::maxDistance, 14)
    .Field("minAngle", &CameraZoom::minAngle, 32)
    .Field("maxAngle", &CameraZoom::maxAngle, 38);

engine::Handle<CameraZoom> CameraZoom::instance;

namespace {

// The scene root's switches reach the zoom through its link, filled with the library.
[[maybe_unused]] const bool linked = [] {
    // Both targets are static functions that check instance, so the link can be filled before any
    // component exists.
    Core::CameraZoomLink::Get().enable = &CameraZoom::Enable;
    Core::CameraZoomLink::Get().resetDefault = &CameraZoom::CameraResetDefault;
    return true;
}();

}  // namespace

void CameraZoom::Awake() {
    // Throwing before instance is assigned leaves the first component in charge. OnDestroy
    // compares with this for the same reason: destroying a rejected one must not release the
    // first.
    if (instance && instance.get() != this)
        throw std::runtime_error("CameraZoom: a second camera zoom component");
    instance = this;
    Core::CameraZoomLink::Get().enable = &CameraZoom::Enable;
    Core::CameraZoomLink::Get().resetDefault = &CameraZoom::CameraResetDefault;
    engine::Input::SetMultiTouchEnabled(true);
}

void CameraZoom::Start() {
    if (!gameConfig)
        gameConfig = GameConfig::instance();
    if (GameConfig* c = config()) {
        ameraLensRotationDefault = c->cameraLensRotation;
        cameraAngleDefault = c->cameraAngle;
        cameraDistanceDefault = c->cameraDistance;
    }
    ResetGesture();
}

void CameraZoom::OnDestroy() {
    if (instance.get() == this)
        instance.reset();
}

GameConfig* CameraZoom::config() const {
    return gameConfig.get();
}

void CameraZoom::Enable(bool on) {
    if (CameraZoom* zoom = instance.get())
        zoom->SetEnabled(on);
}

void CameraZoom::CameraResetDefault() {
    CameraZoom* zoom = instance.get();
    if (!zoom) {
        luabind::DebugLog::Warning("CameraResetDefault: there is no camera zoom component");
        return;
    }
    zoom->ResetDefault();
}

// Restores settings and saved preferences together, so the next load doesn't bring back the old
// zoom. The scripts are not called from here.
void CameraZoom::ResetDefault() {
    GameConfig* c = config();
    if (!c) {
        luabind::DebugLog::Warning("CameraZoom.ResetDefault: there is no settings component");
        return;
    }
    c->cameraLensRotation = ameraLensRotationDefault;
    c->cameraAngle = cameraAngleDefault;
    c->cameraDistance = cameraDistanceDefault;
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_ANGLE, cameraAngleDefault);
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_DISTANCE, cameraDistanceDefault);
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_ANGLE_Y, ameraLensRotationDefault);
}

void CameraZoom::ResetGesture() {
    lastMag = 0;
    zoomPos = engine::Vector3::zero();
    cleared = true;
    overUI = false;
    rotateTouch1 = false;
    rotateTouch2 = false;
    rotationPosX = kNoSample;
}

void CameraZoom::Clear() {
    ResetGesture();
}

void CameraZoom::CallScripts() {
    LuaClientSLV::CallLuaFunction("UpdateCameraConfig");
}

// A growing magnitude moves the camera closer and lowers the angle in proportion. With the default
// limits both spans are 6, so a rise of 10 takes 1.3 off each: distance 12 becomes 10.7 and angle
// 36 becomes 34.7.
void CameraZoom::UpdateZoom(float magnitude) {
    GameConfig* c = config();
    if (!c)
        return;
    const float d = magnitude - lastMag;
    float distance = c->cameraDistance - d * distanceRate;
    // Equal distance limits leave the angle alone instead of dividing by zero.
    const std::int32_t distanceSpan = maxDistance - minDistance;
    const float angleChange = distanceSpan == 0
                                  ? 0.0f
                                  : d * distanceRate * static_cast<float>(maxAngle - minAngle) /
                                        static_cast<float>(distanceSpan);
    float angle = c->cameraAngle - angleChange;
    // Only the limit in the direction of travel is applied, so a value already beyond the other
    // limit moves back gradually instead of jumping. No change at all takes the second branch.
    if (d > 0) {
        distance = std::max(distance, static_cast<float>(minDistance));
        angle = std::max(angle, static_cast<float>(minAngle));
    } else {
        distance = std::min(distance, static_cast<float>(maxDistance));
        angle = std::min(angle, static_cast<float>(maxAngle));
    }
    c->cameraDistance = distance;
    c->cameraAngle = angle;
    lastMag = magnitude;
    // Called after the settings are written, so the scripts can read the new values.
    CallScripts();
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_ANGLE, angle);
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_DISTANCE, distance);
}

void CameraZoom::UpdateRotation(float x) {
    // The first sample after a reset has nothing to turn from: it only records its position.
    if (rotationPosX == kNoSample) {
        rotationPosX = x;
        return;
    }
    GameConfig* c = config();
    if (!c)
        return;
    // At the default rate a move from 100 to 150 adds 10. The rotation is not limited or wrapped.
    c->cameraLensRotation += rotationRate * (x - rotationPosX);
    rotationPosX = x;
    CallScripts();
    engine::PlayerPrefs::SetFloat(CAMERQ_ZOOM_ANGLE_Y, c->cameraLensRotation);
}
