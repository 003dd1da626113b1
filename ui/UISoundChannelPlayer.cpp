/*
 * Forwards interface sound names unchanged to the sound manager, through one player created on
 * first use.
 */
#include "ui/UISoundChannelPlayer.h"

#include "world/SoundManager.h"

void UISoundChannelPlayer::PlayAudio(const std::string& soundName) {
    Solvane::Asset::SoundManager::Instance().PlayAudio(soundName);
}

UISoundChannelPlayer& UISoundChannelPlayer::Shared() {
    static UISoundChannelPlayer player;
    return player;
}
