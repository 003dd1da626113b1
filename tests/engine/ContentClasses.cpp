// Registrations of the content tests' component and record classes.

#include "tests/engine/ContentFixture.h"

namespace engine_testing {

ENGINE_COMPONENT(Holder, "Tests.Holder")
    .Field("count", &Holder::count)
    .Field("target", &Holder::target)
    .Field("peer", &Holder::peer)
    .Field("material", &Holder::material)
    .Field("texture", &Holder::texture)
    .Field("prefab", &Holder::prefab);

ENGINE_RECORD(Tuning, "Tuning")
    .Field("speed", &Tuning::speed)
    .Field("label", &Tuning::label)
    .Field("icon", &Tuning::icon);

}  // namespace engine_testing
