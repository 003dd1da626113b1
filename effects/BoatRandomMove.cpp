/*
 * Start records the rest pose, and Update computes each offset from it and passedTime, so rounding
 * errors do not build up in the position.
 */
#include "effects/BoatRandomMove.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"

ENGINE_COMPONENT(BoatRandomMove, "BoatRandomMove")
    .Field("waveSpeed", &BoatRandomMove::waveSpeed, 1.0f)
    .Field("moveDis", &BoatRandomMove::moveDis, 0.1f)
    .Field("moveAngle", &BoatRandomMove::moveAngle, 3.0f)
    .Field("moveDisX", &BoatRandomMove::moveDisX)
    .Field("moveDisZ", &BoatRandomMove::moveDisZ)
    .Field("moveLoopDisX", &BoatRandomMove::moveLoopDisX);

void BoatRandomMove::Awake() {
    myTrans = transform();
}

void BoatRandomMove::Start() {
    const engine::Vector3 p = myTrans->localPosition();
    orgX = p.x;
    orgY = p.y;
    orgZ = p.z;
    orgA = myTrans->localEulerAngles().z;
}

void BoatRandomMove::Update() {
    passedTime += engine::Time::unscaledDeltaTime();
    const float a = std::sin(passedTime * waveSpeed);
    myTrans->SetLocalPosition({orgX + a * moveDisX, orgY + a * moveDis, orgZ + a * moveDisZ});
    const engine::Vector3 e = myTrans->localEulerAngles();
    // The roll runs 1.5 radians ahead of the offset, about a quarter wave, so it is near its peak
    // as the object passes its rest position.
    myTrans->SetLocalEulerAngles(
        {e.x, e.y, orgA + moveAngle * std::sin(passedTime * waveSpeed + 1.5f)});
    // The sine stays within 1, so a moveLoopDisX larger than moveDisX never triggers. Clearing
    // passedTime restarts the sine at 0, which keeps the next frame near the start.
    if (moveLoopDisX > 0 && std::fabs(myTrans->localPosition().x - orgX) >= moveLoopDisX) {
        myTrans->SetLocalPosition({orgX, orgY, orgZ});
        passedTime = 0;
    }
}
