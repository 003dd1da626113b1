/*
 * Turns input messages into plays of a group of tweens and reports once when the whole group is
 * done. A handler checks the trigger and calls Play, which finds the tweens, starts them and hangs
 * a finish callback on each. The callbacks count down a shared counter, and the last one runs
 * onFinished and may deactivate the target. A play number ties callbacks to their play, so
 * starting again drops the earlier play without reporting it.
 */
#include "toolkit/tween/UIPlayTween.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"
#include "toolkit/tween/UITweener.h"

namespace toolkit {

ENGINE_ENUM(UIPlayTween::Trigger, "UIPlayTween.Trigger")
    .Value("OnClick", UIPlayTween::Trigger::OnClick)
    .Value("OnHover", UIPlayTween::Trigger::OnHover)
    .Value("OnPress", UIPlayTween::Trigger::OnPress)
    .Value("OnHoverTrue", UIPlayTween::Trigger::OnHoverTrue)
    .Value("OnHoverFalse", UIPlayTween::Trigger::OnHoverFalse)
    .Value("OnPressTrue", UIPlayTween::Trigger::OnPressTrue)
    .Value("OnPressFalse", UIPlayTween::Trigger::OnPressFalse)
    .Value("OnDoubleClick", UIPlayTween::Trigger::OnDoubleClick)
    .Value("OnSelect", UIPlayTween::Trigger::OnSelect)
    .Value("OnSelectTrue", UIPlayTween::Trigger::OnSelectTrue)
    .Value("OnSelectFalse", UIPlayTween::Trigger::OnSelectFalse);
ENGINE_ENUM(UIPlayTween::Direction, "UIPlayTween.Direction")
    .Value("Reverse", UIPlayTween::Direction::Reverse)
    .Value("Toggle", UIPlayTween::Direction::Toggle)
    .Value("Forward", UIPlayTween::Direction::Forward);
ENGINE_ENUM(UIPlayTween::EnableCondition, "UIPlayTween.EnableCondition")
    .Value("DoNothing", UIPlayTween::EnableCondition::DoNothing)
    .Value("EnableThenPlay", UIPlayTween::EnableCondition::EnableThenPlay);
ENGINE_ENUM(UIPlayTween::DisableCondition, "UIPlayTween.DisableCondition")
    .Value("DisableAfterReverse", UIPlayTween::DisableCondition::DisableAfterReverse)
    .Value("DoNotDisable", UIPlayTween::DisableCondition::DoNotDisable)
    .Value("DisableAfterForward", UIPlayTween::DisableCondition::DisableAfterForward);

const bool UIPlayTween::registered_ =
    (engine::DefineComponent<UIPlayTween>("toolkit.UIPlayTween")
         .Field("tweenTarget", &UIPlayTween::tweenTarget)
         .Field("tweenGroup", &UIPlayTween::tweenGroup)
         .Field("trigger", &UIPlayTween::trigger)
         .Field("playDirection", &UIPlayTween::playDirection)
         .Field("resetOnPlay", &UIPlayTween::resetOnPlay)
         .Field("includeChildren", &UIPlayTween::includeChildren)
         .Field("ifDisabledOnPlay", &UIPlayTween::ifDisabledOnPlay)
         .Field("disableWhenFinished", &UIPlayTween::disableWhenFinished)
         .Message("OnClick", &UIPlayTween::OnClick)
         .Message("OnDoubleClick", &UIPlayTween::OnDoubleClick)
         .Message("OnHover", &UIPlayTween::OnHover)
         .Message("OnPress", &UIPlayTween::OnPress)
         .Message("OnSelect", &UIPlayTween::OnSelect),
     true);

// An unset or dead target handle falls back to the trigger's own object.
engine::GameObject* UIPlayTween::target() const {
    engine::GameObject* t = tweenTarget.get();
    return t ? t : gameObject();
}

std::vector<UITweener*> UIPlayTween::FindTweens() const {
    std::vector<UITweener*> found;
    engine::GameObject* t = target();
    if (!t)
        return found;
    auto all = includeChildren ? t->GetComponentsInChildren<UITweener>(true)
                               : t->GetComponents<UITweener>();
    // Tweens about to be destroyed are left out, since Play would otherwise count on a finish that
    // may never come.
    for (UITweener* tween : all)
        if (tween->tweenGroup == tweenGroup && !tween->IsPendingDestroy())
            found.push_back(tween);
    return found;
}

void UIPlayTween::Play(bool forward) {
    engine::GameObject* t = target();
    if (!t)
        return;
    if (!t->activeInHierarchy()) {
        // Returning here, before StopListening, leaves an earlier play's callbacks and count as
        // they were.
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        t->SetActive(true);
    }
    StopListening();
    // Each play gets a new number that its callbacks carry. If play 1 is replaced by play 2, a
    // late call carrying 1 no longer matches and changes nothing.
    const int id = ++playId_;
    active_ = 0;
    lastDirection_ = forward ? 1 : -1;
    // Reverse flips the requested direction: Play(false) starts at -1 and becomes 1, so the tweens
    // run forward.
    if (playDirection == Direction::Reverse)
        lastDirection_ = -lastDirection_;
    // The callbacks hold a handle, not a raw this, because they sit on other components and could
    // be called after this trigger is gone.
    engine::Handle<UIPlayTween> self(this);
    for (UITweener* tween : FindTweens()) {
        if (playDirection == Direction::Toggle) {
            if (resetOnPlay)
                tween->ResetToBeginning();
            tween->Toggle();
            // Each tween turns its own way here, so after the loop the direction kept is that of
            // the last tween in the list; disableWhenFinished is judged by it.
            lastDirection_ = tween->direction();
        } else {
            tween->Play(lastDirection_ > 0);
            // The reset follows Play because it samples the start of the tween's current
            // direction: a reverse play must start from factor 1, which needs the direction set
            // first.
            if (resetOnPlay)
                tween->ResetToBeginning();
        }
        // With no matching tweens the count stays 0, so no callback comes and onFinished does not
        // run. A looping tween keeps the count above 0.
        ++active_;
        const int callback = tween->onFinished.Add([self, id] {
            if (UIPlayTween* trigger = self.get())
                trigger->TweenFinished(id);
        });
        listening_.emplace_back(tween, callback);
    }
}

// Tweens are held by handle, so one destroyed since the play started is passed over.
void UIPlayTween::StopListening() {
    for (auto& [tween, callback] : listening_)
        if (UITweener* tw = tween.get())
            tw->onFinished.Remove(callback);
    listening_.clear();
}

void UIPlayTween::TweenFinished(int playId) {
    // The play number is tested before the decrement, so a stale call cannot lower the current
    // count. With three tweens the count goes 3, 2, 1, 0 and only the third call gets past this
    // line.
    if (playId != playId_ || active_ <= 0 || --active_ > 0)
        return;
    // The list is emptied before onFinished runs, as a listener may call Play and fill it again;
    // clearing it afterwards would remove the new play's callbacks.
    StopListening();
    onFinished.Invoke();
    // The test uses the direction after playDirection was applied: Play(true) with Reverse counts
    // as a reverse play.
    const bool disable =
        (disableWhenFinished == DisableCondition::DisableAfterForward && lastDirection_ > 0) ||
        (disableWhenFinished == DisableCondition::DisableAfterReverse && lastDirection_ < 0);
    if (disable)
        if (engine::GameObject* t = target())
            t->SetActive(false);
}

void UIPlayTween::OnClick() {
    if (engine::detail::IsLiveAndEnabled(*this) && trigger == Trigger::OnClick)
        Play(true);
}

void UIPlayTween::OnDoubleClick() {
    if (engine::detail::IsLiveAndEnabled(*this) && trigger == Trigger::OnDoubleClick)
        Play(true);
}

// Shared by hover, press and select: the two-way trigger passes the edge on as the direction,
// while a one-edge trigger plays forward even when its edge is the false one.
void UIPlayTween::OnEdge(bool on, Trigger both, Trigger onTrue, Trigger onFalse) {
    if (!engine::detail::IsLiveAndEnabled(*this))
        return;
    if (trigger == both)
        Play(on);
    else if ((trigger == onTrue && on) || (trigger == onFalse && !on))
        Play(true);
}

void UIPlayTween::OnHover(bool isOver) {
    OnEdge(isOver, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse);
}

void UIPlayTween::OnPress(bool pressed) {
    OnEdge(pressed, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse);
}

void UIPlayTween::OnSelect(bool selected) {
    OnEdge(selected, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse);
}

}  // namespace toolkit
