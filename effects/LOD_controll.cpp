/*
 * The setting is global, so among several enabled instances the last one updated wins.
 */
#include "effects/LOD_controll.h"

#include "engine/ComponentRegistry.h"
#include "engine/render/Shader.h"

ENGINE_COMPONENT(LOD_controll, "LOD_controll").Field("lodlevel", &LOD_controll::lodlevel, 400);

void LOD_controll::Update() {
    engine::Shader::SetGlobalMaximumLOD(lodlevel);
}
