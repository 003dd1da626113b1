/*
 * Enters each tick in the manager's pump on construction and takes its remaining entries out on
 * destruction.
 */
#include "host/core/Tick.h"

#include "host/core/TickManager.h"

namespace Solvane::Utils {

Tick::Tick() {
    TickManager::GetIns().Register(this);
}

Tick::~Tick() {
    if (listEntries_ > 0)
        TickManager::GetIns().Forget(this);
}

void Tick::Update(float) {}

void Tick::Register() {
    TickManager::GetIns().Register(this);
}

}  // namespace Solvane::Utils
