#pragma once
// The play-tween trigger: on an input event of its object it plays the tweens of a target (its
// own object unless set), those whose tweenGroup equals its own, on the target itself or also
// in its hierarchy (includeChildren, inactive ones included).
//
// Triggers: OnClick and OnDoubleClick play forward; OnHover, OnPress and OnSelect play forward
// on the true edge and in reverse on the false edge; the ...True and ...False triggers play
// forward on that edge only. playDirection Forward keeps that direction, Reverse turns it
// round, Toggle turns each tween's own direction round. resetOnPlay first resets each tween to
// the start of its direction. An inactive target is left alone, or activated first with
// ifDisabledOnPlay EnableThenPlay. When every tween it played has finished, onFinished runs,
// and the target is deactivated when disableWhenFinished matches the direction played.

#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UITweener;

class UIPlayTween : public engine::MonoBehaviour {
public:
    enum class Trigger {
        OnClick = 0,
        OnHover = 1,
        OnPress = 2,
        OnHoverTrue = 3,
        OnHoverFalse = 4,
        OnPressTrue = 5,
        OnPressFalse = 6,
        OnDoubleClick = 7,
        OnSelect = 8,
        OnSelectTrue = 9,
        OnSelectFalse = 10,
    };
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };
    enum class EnableCondition { DoNothing = 0, EnableThenPlay = 1 };
    enum class DisableCondition {
        DisableAfterReverse = -1,
        DoNotDisable = 0,
        DisableAfterForward = 1
    };

    engine::Handle<engine::GameObject> tweenTarget;
    int tweenGroup = 0;
    Trigger trigger = Trigger::OnClick;
    Direction playDirection = Direction::Forward;
    bool resetOnPlay = false;
    bool includeChildren = false;
    EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
    DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
    DelegateList<> onFinished;

    // Plays the group's tweens (forward false: in reverse, as playDirection says).
    void Play(bool forward);
    // The tweens Play would play, now.
    std::vector<UITweener*> FindTweens() const;

    // Input message handlers.
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);

protected:
    void OnDestroy() override { StopListening(); }

private:
    engine::GameObject* target() const;
    void OnEdge(bool on, Trigger both, Trigger onTrue, Trigger onFalse);
    void TweenFinished(int playId);

    void StopListening();

    static const bool registered_;
    // The finish callbacks of the current play, on the tweens it played; a new play (or the
    // trigger's end) removes them.
    std::vector<std::pair<engine::Handle<UITweener>, int>> listening_;
    int playId_ = 0;
    int active_ = 0;  // tweens of the current play still running
    int lastDirection_ = 1;
};

}  // namespace toolkit
