#pragma once
// A reflective surface placed by scene data that reflects for whichever camera is drawing it
// (the engine's current camera). A flat mirror reflects in its own plane; a non-flat one uses,
// as the plane's normal, the direction from the viewing camera to the mirror. The reflection
// goes to "_Ref" of those of its renderer's shared materials that have it.

#include "effects/PlanarReflection.h"

class Mirror : public PlanarReflection {
public:
    bool m_IsFlatMirror = true;

protected:
    void OnWillRenderObject() override;
};
