#include "host/core/TickManager.h"

namespace Solvane::Utils {

TickManager& TickManager::GetIns() {
    // Never destroyed: ticks with static storage may still unregister at exit.
    static TickManager* instance = new TickManager();
    return *instance;
}

void TickManager::Register(Tick* tick) {
    if (tick == nullptr)
        return;
    _timers.push_back(tick);
    ++tick->listEntries_;
}

void TickManager::UnRegister(Tick* tick) {
    if (tick != nullptr)
        tick->isValid = false;
}

void TickManager::Update(float delta) {
    // A tick that pumps again would shift the walk under the outer pump's feet.
    if (pumping_)
        return;
    struct Pumping {
        bool& flag;
        explicit Pumping(bool& f) : flag(f) { flag = true; }
        ~Pumping() { flag = false; }  // also when an update throws
    } pumping(pumping_);
    for (std::size_t i = _timers.size(); i-- > 0;) {
        Tick* tick = _timers[i];
        if (tick != nullptr && tick->isValid) [[likely]] {
            if (!tick->isPause)
                tick->Update(delta);  // may register, invalidate or destroy ticks, itself too
            continue;
        }
        _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
        if (tick != nullptr)
            --tick->listEntries_;
    }
}

void TickManager::Forget(Tick* tick) {
    for (std::size_t i = _timers.size(); i-- > 0 && tick->listEntries_ > 0;) {
        if (_timers[i] == tick) {
            _timers[i] = nullptr;
            --tick->listEntries_;
        }
    }
}

}  // namespace Solvane::Utils
