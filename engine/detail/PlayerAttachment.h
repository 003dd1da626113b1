#pragma once
// Internal: installs a hook on the current player once per player. The hook holds a token;
// when the player (and so its hook list) is gone the token expires and the next Ensure call
// installs the hook on whichever player is current then.

#include <functional>
#include <memory>

#include "engine/Player.h"

namespace engine::detail {

class PlayerAttachment {
public:
    PlayerAttachment(PlayerHook point, std::function<void()> hook)
        : point_(point), hook_(std::move(hook)) {}
    // Installs the hook on Player::Current() unless it is already there; no player, no hook.
    // True when it was installed now (the first call under a new player).
    bool Ensure();

private:
    PlayerHook point_;
    std::function<void()> hook_;
    std::weak_ptr<int> token_;
};

}  // namespace engine::detail
