#pragma once
// Puts the host's own panels in their slots: the exit panel behind SDKParent::GetExitPanel and
// the log panel behind Engine::ShowLogPanel (HostLinks::openLogPanel, logPanelOpen, logPanel).

class InterfacePanels {
public:
    static void Install();
};
