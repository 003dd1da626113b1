#pragma once
// How interface components reach the sound channels: a player of named interface sounds
// ("Sound/UISound/" + name when sound is on). The host fills the slot with the sound channels
// (UISoundChannelPlayer, InterfacePanels::Install); while it is empty a click sound is skipped.

#include <string>

class IUISoundPlayer {
public:
    virtual ~IUISoundPlayer() = default;
    virtual void PlayAudio(const std::string& soundName) = 0;

    // The host's player, or none. Not owned.
    static IUISoundPlayer* current() { return _current; }
    static void SetCurrent(IUISoundPlayer* player) { _current = player; }

private:
    static inline IUISoundPlayer* _current = nullptr;
};
