/*
 * Puts the text for a key into a label and fits the layout to the current language. Start enrolls
 * the component in a shared handler list, and Refresh walks that list to localise each live
 * component again. Start, OnEnable and Refresh all lead through Localize to UpdateContent, which
 * finds the components, copies the layout record and then sets text, widths and alignment in that
 * order.
 */
#include "ui/HLocalize.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "host/core/GameConfig.h"
#include "toolkit/UISprite.h"
#include "toolkit/controls/UIInput.h"
#include "toolkit/text/UILabel.h"
#include "ui/IOTManager.h"

// The initialiser runs the registrations for their side effects; the bool only gives them a place
// to run.
const bool HLocalize::registered_ = [] {
    engine::DefineEnum<LxAlignment>("LxAlignment")
        .Value("Left", LxAlignment::Left)
        .Value("center", LxAlignment::center)
        .Value("right", LxAlignment::right);
    engine::DefineRecord<LocalizeData>("LocalizeData")
        .Field("language", &LocalizeData::language)
        .Field("maxWidth", &LocalizeData::maxWidth)
        .Field("lrInterval", &LocalizeData::lrInterval)
        .Field("alignment", &LocalizeData::alignment)
        .Field("localPosition", &LocalizeData::localPosition)
        .Field("needSprite", &LocalizeData::needSprite);
    engine::DefineComponent<HLocalize>("HLocalize")
        .Field("key", &HLocalize::key)
        .Field("imgBackground", &HLocalize::imgBackground)
        .Field("maxWidth", &HLocalize::maxWidth)
        .Field("lrInterval", &HLocalize::lrInterval)
        .Field("alignment", &HLocalize::alignment)
        .Field("needSprite", &HLocalize::needSprite)
        .Field("normal", &HLocalize::normal)
        .Field("special", &HLocalize::special)
        .Field("_isReLocaltion", &HLocalize::_isReLocaltion);
    return true;
}();

std::vector<HLocalize::RefreshHandler>& HLocalize::refresh() {
    // Built on first use, so the list is ready whatever the order of static initialisation.
    static std::vector<RefreshHandler> handlers;
    return handlers;
}

void HLocalize::Init(const Core::Manager::IOTManager* table) {
    // Only the pointer is kept, so the table must outlive its use here. Labels already showing
    // text change at the next Refresh or Localize, and a null table makes Localize do nothing.
    _OTManager = table;
}

void HLocalize::Refresh() {
    // A snapshot: handlers added or removed while raising take effect from the next raise.
    const std::vector<RefreshHandler> handlers = refresh();
    for (const RefreshHandler& handler : handlers)
        if (HLocalize* component = handler.get())
            component->Localize();
}

void HLocalize::SetDirty(engine::Object*) {}

void HLocalize::Start() {
    refresh().push_back(RefreshHandler(this));
    mStarted = true;
    Localize();
}

void HLocalize::OnEnable() {
    // Before Start has run this does nothing, leaving the first localisation to Start; later
    // enables fetch the text again.
    if (mStarted)
        Localize();
}

void HLocalize::OnDestroy() {
    auto& handlers = refresh();
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(),
                       [this](const RefreshHandler& h) { return !h || h.get() == this; }),
        handlers.end());
}

void HLocalize::Localize() {
    if (_OTManager && !key.empty())
        UpdateContent(_OTManager->GetOT(key, {}));
}

void HLocalize::FindComponents() {
    if (_isInited)
        return;
    // Set before the search, so a lookup that finds nothing is not repeated on later updates.
    _isInited = true;
    _lbl = GetComponent<toolkit::UILabel>();
    // The search begins at the parent and stops at the nearest ancestor with an input; one on this
    // same object is not considered.
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* input = t->gameObject()->GetComponent<toolkit::UIInput>()) {
            _input = input;
            break;
        }
    // An imgBackground that is already set is kept.
    if (!_lbl || !needSprite || imgBackground)
        return;
    engine::Transform* parent = transform()->parent();
    if (!parent)
        return;
    if (auto* sprite = parent->gameObject()->GetComponent<toolkit::UISprite>()) {
        imgBackground = sprite;
        return;
    }
    // The parent's own sprite comes first; failing that, the first direct child with one is taken.
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (auto* sprite = parent->GetChild(i)->gameObject()->GetComponent<toolkit::UISprite>()) {
            imgBackground = sprite;
            return;
        }
}

void HLocalize::ApplyLayout() {
    const LocalizeData* record = &normal;
    GameConfig* config = GameConfig::instance();
    if (const PlatformData* edition = config ? config->platformData() : nullptr) {
        // The first record for the edition's language wins; with no match, or no configuration,
        // normal applies.
        auto it = std::find_if(special.begin(), special.end(), [&](const LocalizeData& d) {
            return d.language == edition->language;
        });
        if (it != special.end())
            record = &*it;
    }
    // These fields are overwritten on every update, so lasting layout changes belong in normal or
    // special.
    lrInterval = record->lrInterval;
    alignment = record->alignment;
    maxWidth = record->maxWidth;
    needSprite = record->needSprite;
    if (!_isReLocaltion)
        if (toolkit::UILabel* label = _lbl.get())
            label->transform()->SetLocalPosition(record->localPosition);
}

void HLocalize::UpdateContent(const std::string& text) {
    FindComponents();
    ApplyLayout();
    toolkit::UILabel* label = _lbl.get();
    if (!label)
        return;
    toolkit::UIInput* input = _input.get();
    // Only the input's own label goes through the input, as its default text; any other label
    // beneath an input is set directly.
    if (input && input->label.get() == label)
        input->SetDefaultText(text);
    else
        label->SetText(text);
    // A maxWidth of zero or less means no limit. The clamp comes before the background step, which
    // measures the label's resulting width.
    if (maxWidth > 0 && label->width() > maxWidth) {
        label->SetOverflowMethod(toolkit::Overflow::ShrinkContent);
        label->SetWidth(maxWidth);
    }
    if (toolkit::UISprite* background = imgBackground.get(); needSprite && background)
        if (background->width() - label->width() < 2 * lrInterval)
            background->SetWidth(label->width() + 2 * lrInterval);
    switch (alignment) {
        case LxAlignment::Left:
            label->SetAlignment(toolkit::Alignment::Left);
            break;
        case LxAlignment::center:
            label->SetAlignment(toolkit::Alignment::Center);
            break;
        case LxAlignment::right:
            label->SetAlignment(toolkit::Alignment::Right);
            break;
        default:
            break;  // other values leave the label's alignment
    }
}
