#pragma once
// The host's interface-sound player: a click sound goes to the sound channels' interface
// channel (SoundManager::PlayAudio, which plays "Sound/UISound/" + name when sound is on).
// InterfacePanels::Install makes it the current IUISoundPlayer.

#include "ui/UISoundPlayer.h"

class UISoundChannelPlayer final : public IUISoundPlayer {
public:
    void PlayAudio(const std::string& soundName) override;

    // The one player of the process.
    static UISoundChannelPlayer& Shared();
};
