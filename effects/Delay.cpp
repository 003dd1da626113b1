/*
 * Hides the object once in Start and shows it in DelayFunc; later activations do not repeat the
 * delay.
 */
#include "effects/Delay.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

ENGINE_COMPONENT(Delay, "Delay")
    .Field("delayTime", &Delay::delayTime, 1.0f)
    .Method("DelayFunc", &Delay::DelayFunc);

void Delay::Start() {
    gameObject()->SetActive(false);
    Invoke("DelayFunc", delayTime);
}

void Delay::DelayFunc() {
    gameObject()->SetActive(true);
}
