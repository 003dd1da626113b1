#pragma once
// The player's camera settings (distance, pitch angle, lens rotation about the vertical axis)
// within fixed limits. The live values sit in the settings component; the zoom keeps three
// preference keys (stored without prefix) and tells the scripts through "UpdateCameraConfig"
// when a step changes them. The scene root reaches Enable and CameraResetDefault through
// Core::CameraZoomLink, which this class fills. Main thread only.

#include <cstdint>
#include <limits>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "host/core/GameConfig.h"

class CameraZoom : public engine::MonoBehaviour {
public:
    static constexpr const char* CAMERQ_ZOOM_ANGLE = "CAMERQ_ZOOM_ANGLE";
    static constexpr const char* CAMERQ_ZOOM_DISTANCE = "CAMERQ_ZOOM_DISTANCE";
    static constexpr const char* CAMERQ_ZOOM_ANGLE_Y = "CAMERQ_ZOOM_ANGLE_Y";
    static constexpr float kNoSample = std::numeric_limits<float>::lowest();

    static engine::Handle<CameraZoom> instance;

    engine::Handle<GameConfig> gameConfig;
    float distanceRate = 0.13f;
    float rotationRate = 0.2f;
    std::int32_t minDistance = 8;
    std::int32_t maxDistance = 14;
    std::int32_t minAngle = 32;
    std::int32_t maxAngle = 38;
    float ameraLensRotationDefault = 0;
    float cameraAngleDefault = 0;
    float cameraDistanceDefault = 0;
    float lastMag = 0;
    float rotationPosX = kNoSample;
    engine::Vector3 zoomPos;
    engine::Vector3 point1;
    engine::Vector3 point2;
    bool cleared = true;
    bool overUI = false;
    bool rotateTouch1 = false;
    bool rotateTouch2 = false;

    // Switches the live component on or off; nothing without one.
    static void Enable(bool on);
    // ResetDefault on the instance; without one it only logs.
    static void CameraResetDefault();
    void ResetDefault();
    void Clear();
    void UpdateZoom(float magnitude);
    void UpdateRotation(float x);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GameConfig* config() const;
    void ResetGesture();
    static void CallScripts();
};
