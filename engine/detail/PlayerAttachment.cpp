#include "engine/detail/PlayerAttachment.h"

namespace engine::detail {

void PlayerAttachment::Ensure() {
    if (!token_.expired())
        return;
    Player* player = Player::Current();
    if (!player)
        return;
    auto token = std::make_shared<int>(0);
    token_ = token;
    player->AddHook(point_, [token, hook = hook_] { hook(); });
}

}  // namespace engine::detail
