/*
 * Registers the projector's serialized fields and keeps the shared list of projectors. The
 * constructor adds each instance and the destructor removes it, so the list holds no destroyed
 * projector.
 */
#include "engine/render/Projector.h"

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"

namespace engine {

using Projectors = detail::InstanceList<Projector>;

// The comma expression registers the fields for their side effect and then yields true, which ties
// registration to static initialisation.
const bool Projector::registered_ = (DefineComponent<Projector>("engine.Projector")
                                         .Field("material", &Projector::material_)
                                         .Field("nearClipPlane", &Projector::near_)
                                         .Field("farClipPlane", &Projector::far_)
                                         .Field("fieldOfView", &Projector::fieldOfView_)
                                         .Field("aspectRatio", &Projector::aspectRatio_)
                                         .Field("orthographic", &Projector::orthographic_)
                                         .Field("orthographicSize", &Projector::orthographicSize_),
                                     true);

Projector::Projector() {
    Projectors::Get().Add(this);
}

Projector::~Projector() {
    Projectors::Get().Remove(this);
}

const std::vector<Projector*>& Projector::all() {
    // Creating or destroying a projector edits this list, so do neither while walking it.
    return Projectors::Get().items();
}

}  // namespace engine
