/*
 * Start fixes two turning heights around the local start position, and Update steps y between
 * them, flipping IsUp at each.
 */
#include "effects/AniTranPosY.h"

#include "engine/ComponentRegistry.h"
#include "engine/Random.h"
#include "engine/Time.h"

ENGINE_COMPONENT(AniTranPosY, "AniTranPosY")
    .Field("distance", &AniTranPosY::distance, 0.5f)
    .Field("randValue", &AniTranPosY::randValue, 0.1f)
    .Field("freq", &AniTranPosY::freq, 1.0f);

void AniTranPosY::Start() {
    trs = transform();
    // The random part is added into the field itself, so distance holds the final reach
    // afterwards.
    distance += engine::Random::Range(0.0f, randValue);
    _randon = engine::Random::Range(0.0f, 1.0f);
    IsUp = _randon < 0.5f;
    chuShiPos = trs->localPosition();
    zuiDaPosY = chuShiPos.y + distance;
    zuiXiaoPosY = chuShiPos.y - distance;
}

void AniTranPosY::Update() {
    _pt = trs->localPosition();
    const float step = engine::Time::deltaTime() * freq;
    if (IsUp) {
        _pt.y -= step;
        // The test follows the step, so a turn can overshoot its limit by part of a step.
        if (_pt.y <= zuiXiaoPosY)
            IsUp = false;
    } else {
        _pt.y += step;
        if (_pt.y >= zuiDaPosY)
            IsUp = true;
    }
    trs->SetLocalPosition(_pt);
}
