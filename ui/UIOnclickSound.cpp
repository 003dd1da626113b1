/*
 * Turns the OnClick message into a PlayAudio call while the component is live and enabled, looking
 * up the current player at each click.
 */
#include "ui/UIOnclickSound.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"
#include "ui/UISoundPlayer.h"

ENGINE_COMPONENT(UIOnclickSound, "UIOnclickSound")
    .Field("soundName", &UIOnclickSound::soundName)
    .Message("OnClick", &UIOnclickSound::OnClick);

void UIOnclickSound::OnClick() {
    if (!engine::detail::IsLiveAndEnabled(*this))
        return;
    if (IUISoundPlayer* player = IUISoundPlayer::current())
        player->PlayAudio(soundName);
}
