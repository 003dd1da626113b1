/*
 * Shows update progress on the parts set on the panel object, testing each handle first so that an
 * absent part is skipped. Show switches a part's whole game object and SetText changes a label.
 * SetIsNormalLoader and SetState both switch the version labels, so whichever is called later
 * decides whether they show.
 */
#include "ui/LoadingPanel.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

ENGINE_COMPONENT(LoadingPanel, "LoadingPanel")
    .Field("_slider", &LoadingPanel::_slider)
    .Field("_highLight", &LoadingPanel::_highLight)
    .Field("_highSprite", &LoadingPanel::_highSprite)
    .Field("version", &LoadingPanel::version)
    .Field("newVersion", &LoadingPanel::newVersion)
    .Field("stateDes", &LoadingPanel::stateDes)
    .Field("bg", &LoadingPanel::bg);

namespace {

template <class T>
void Show(const engine::Handle<T>& part, bool shown) {
    if (T* p = part.get())
        p->gameObject()->SetActive(shown);
}

template <class T>
void SetText(const engine::Handle<T>& label, const std::string& text) {
    if (T* l = label.get())
        l->SetText(text);
}

}  // namespace

void LoadingPanel::Awake() {
    // Only warns, and the panel carries on without the part. bg is left out, as no method here
    // uses it.
    auto report = [this](bool present, const char* field) {
        if (!present)
            engine::Log::Warning("LoadingPanel '" + name() + "': no " + field + " set");
    };
    report(static_cast<bool>(_slider), "_slider");
    report(static_cast<bool>(_highLight), "_highLight");
    report(static_cast<bool>(_highSprite), "_highSprite");
    report(static_cast<bool>(version), "version");
    report(static_cast<bool>(newVersion), "newVersion");
    report(static_cast<bool>(stateDes), "stateDes");
}

void LoadingPanel::OnDestroy() {
    _slider.reset();
    _highLight.reset();
    _highSprite.reset();
    version.reset();
    newVersion.reset();
    stateDes.reset();
}

void LoadingPanel::SetIsNormalLoader(bool normal) {
    Show(version, !normal);
    Show(newVersion, !normal);
    // SetState never touches this label, so text hidden by a normal load comes back only through a
    // call with false.
    Show(stateDes, !normal);
}

void LoadingPanel::SetState(Core::VersionMgr::UpdateState state) {
    using State = Core::VersionMgr::UpdateState;
    const bool versionsShown = state != State::deCodeApp;
    Show(version, versionsShown);
    Show(newVersion, versionsShown);
    // Both conditions must hold. The deliver state is read only during this call, so a later
    // change to it shows at the next SetState; any state other than preload brings the slider
    // back.
    const bool sliderHidden =
        state == State::preload && Core::VersionMgr::instance().GetDeliverState() == 1;
    Show(_slider, !sliderHidden);
}

void LoadingPanel::SetLoading(const std::string& text) {
    SetText(stateDes, text);
}

void LoadingPanel::SetVersion(const std::string& current, const std::string& next) {
    SetText(version, current);
    SetText(newVersion, next);
}

void LoadingPanel::SetSliderValue(float value) {
    if (auto* slider = _slider.get())
        slider->SetValue(value);
    // The turn is negative and proportional: 0.25 gives -90 degrees and 1 gives a full -360.
    if (auto* highLight = _highLight.get())
        highLight->SetLocalEulerAngles({0, 0, -360 * value});
    // The alpha climbs ten times as fast as the progress: 0.05 gives 0.5, and 0.5 gives 1.
    if (auto* sprite = _highSprite.get())
        // Compared in double on purpose: 0.1f is a little above 0.1, so it already gives 1.
        sprite->SetAlpha(static_cast<double>(value) > 0.1 ? 1.0f : 10 * value);
}
