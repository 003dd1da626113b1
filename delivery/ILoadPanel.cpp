/*
 * Keeps one process-wide opener function and creates loading panels through it; SetOpener must run
 * before Open, which otherwise logs an error and returns null.
 */
#include "delivery/ILoadPanel.h"

#include "host/core/Logger.h"

namespace Core {

namespace {

ILoadPanel::Opener& InstalledOpener() {
    // Being local to the function, it is constructed on first use, whatever the order of other
    // static initialisers.
    static ILoadPanel::Opener opener;
    return opener;
}

}  // namespace

void ILoadPanel::SetOpener(Opener opener) {
    InstalledOpener() = std::move(opener);
}

std::unique_ptr<ILoadPanel> ILoadPanel::Open() {
    const Opener& opener = InstalledOpener();
    if (!opener) {
        Logger::LogError("ILoadPanel.Open: no loading panel opener is installed");
        return nullptr;
    }
    return opener();
}

}  // namespace Core
