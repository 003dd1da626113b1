// Kept apart from LoadPanelView.cpp so that code which only opens panels does not pull in the
// front end's opener slot.
#include "ui/LoadPanelView.h"

void LoadPanelView::Install() {
    Core::ILoadPanel::SetOpener(&LoadPanelView::Open);
}
