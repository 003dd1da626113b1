/*
 * Fills the host's opener and query slots with plain functions and makes the shared channel player
 * current; no panel is opened until a slot is called.
 */
#include "ui/InterfacePanels.h"

#include "host/core/HostLinks.h"
#include "platform/SDKParent.h"
#include "ui/ExitPanel.h"
#include "ui/LogPanel.h"
#include "ui/UISoundChannelPlayer.h"

void InterfacePanels::Install() {
    SDKParent::exitPanelOpener = &ExitPanel::Open;
    auto& links = Core::HostLinks::Get();
    links.openLogPanel = &LogPanel::Open;
    links.logPanelOpen = [] { return LogPanel::openPanel() != nullptr; };
    links.logPanel = []() -> engine::Component* { return LogPanel::openPanel(); };
    IUISoundPlayer::SetCurrent(&UISoundChannelPlayer::Shared());
}
