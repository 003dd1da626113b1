/*
 * Adds the hook when token_ has expired; once Ensure returns, only the stored lambda keeps the
 * token alive.
 */
#include "engine/detail/PlayerAttachment.h"

namespace engine::detail {

bool PlayerAttachment::Ensure() {
    if (!token_.expired())
        return false;
    Player* player = Player::Current();
    if (!player)
        return false;
    auto token = std::make_shared<int>(0);
    token_ = token;
    player->AddHook(point_, [token, hook = hook_] { hook(); });
    return true;
}

}  // namespace engine::detail
