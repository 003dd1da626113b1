#include "engine/MonoBehaviour.h"

#include "engine/Log.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

RoutineHandle MonoBehaviour::StartRoutine(Routine routine) {
    return World::Get().StartRoutine(*this, {}, std::move(routine));
}

RoutineHandle MonoBehaviour::StartRoutine(std::string name, Routine routine) {
    return World::Get().StartRoutine(*this, std::move(name), std::move(routine));
}

void MonoBehaviour::StopRoutine(const RoutineHandle& routine) {
    auto& routines = World::Get().routines();
    if (!routine || !routines.Owns(*this, routine.id()))
        return;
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

}  // namespace engine
