/*
 * Switches a pair of global shader keywords at start, clearing one as it sets the other so that
 * both aren't left on.
 */
#include "effects/FogConfig.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/render/Shader.h"

ENGINE_COMPONENT(FogConfig, "FogConfig").Field("cam", &FogConfig::cam);

void FogConfig::Start() {
    if (!cam)
        cam = engine::Camera::main();
    if (engine::SystemInfo::supportsDepthRenderTextures()) {
        engine::Shader::EnableKeyword("DEPTH_ON");
        engine::Shader::DisableKeyword("DEPTH_OFF");
        // The depth flag is OR-ed in, so modes already requested on this camera stay set. Without
        // a camera only the keywords change.
        if (engine::Camera* camera = cam.get())
            camera->SetDepthTextureMode(camera->depthTextureMode() |
                                        engine::DepthTextureMode::Depth);
    } else {
        engine::Shader::EnableKeyword("DEPTH_OFF");
        engine::Shader::DisableKeyword("DEPTH_ON");
    }
}
