#pragma once
// Puts the host's own panels in their slots: the exit panel behind SDKParent::GetExitPanel, the
// log panel behind Engine::ShowLogPanel (HostLinks::openLogPanel, logPanelOpen, logPanel) and
// the sound channels behind the click sound (IUISoundPlayer).

class InterfacePanels {
public:
    static void Install();
};
