/*
 * Forwards the routine and delayed-call requests of a component to the collections held by the
 * World singleton. The component passes itself as the owner each time and keeps no list of its
 * own, so counts and queries are answered from there.
 */
#include "engine/MonoBehaviour.h"

#include "engine/Log.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

RoutineHandle MonoBehaviour::StartRoutine(Routine routine) {
    // Takes the same path as the named overload, with an empty name.
    return World::Get().StartRoutine(*this, {}, std::move(routine));
}

RoutineHandle MonoBehaviour::StartRoutine(std::string name, Routine routine) {
    return World::Get().StartRoutine(*this, std::move(name), std::move(routine));
}

void MonoBehaviour::StopRoutine(const RoutineHandle& routine) {
    auto& routines = World::Get().routines();
    // An empty handle, or one whose routine belongs to another component, is ignored, so a
    // component can stop only its own routines here.
    if (!routine || !routines.Owns(*this, routine.id()))
        return;
    // Opened before the stop and closed when the function returns, so the whole stop runs inside
    // the scope; the other two stop methods do the same.
    World::Scope scope;
    routines.Stop(routine.id());
}

void MonoBehaviour::StopRoutine(std::string_view name) {
    World::Scope scope;
    World::Get().routines().StopNamed(*this, name);
}

void MonoBehaviour::StopAllRoutines() {
    World::Scope scope;
    World::Get().routines().StopAll(*this);
}

std::size_t MonoBehaviour::runningRoutineCount() const {
    return World::Get().routines().CountFor(*this);
}

void MonoBehaviour::Invoke(std::string methodName, float time) {
    // The name and time are passed on unchecked.
    World::Get().routines().delayedCalls().Schedule(*this, std::move(methodName), time);
}

void MonoBehaviour::InvokeRepeating(std::string methodName, float time, float repeatRate) {
    World::Get().routines().delayedCalls().ScheduleRepeating(*this, std::move(methodName), time,
                                                             repeatRate);
}

bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
    return World::Get().routines().delayedCalls().IsScheduled(*this, methodName);
}

bool MonoBehaviour::IsInvoking() const {
    return World::Get().routines().delayedCalls().AnyScheduled(*this);
}

void MonoBehaviour::CancelInvoke(std::string_view methodName) {
    World::Get().routines().delayedCalls().Cancel(*this, methodName);
}

void MonoBehaviour::CancelInvoke() {
    World::Get().routines().delayedCalls().CancelAll(*this);
}

}  // namespace engine
