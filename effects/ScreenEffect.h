#pragma once
// Colour fades over the finished frame: fade in, call the middle callback, hold, fade out,
// call the end callback. Each step draws one full-screen quad in the shared material
// ("Plane/NozTest", which draws the vertex colour) and waits for the end of the frame, so the
// quad lands over the frame; the first step runs at once. Several fades may run together,
// each drawing its own quad. The one component lives on a kept object "ScreenEffect".

#include <list>
#include <memory>

#include "effects/FadeAction.h"
#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Core {

class ScreenEffect : public engine::MonoBehaviour {
public:
    // The live component, made (with its kept object) when there is none.
    static ScreenEffect* instance();

    void Fade(FadeAction onCompleted, FadeAction onMiddled, engine::Color color, float fadeInTime,
              float fadeOutTime, float waitTime);
    // One full-screen quad in the colour.
    void _DrawQuad(const engine::Color& color);

    // Fades running now (for tests).
    std::size_t runningFades() const { return fades_.size(); }

    static engine::Handle<engine::Shader> _shader;
    static engine::Handle<engine::Material> _material;

protected:
    void OnDestroy() override;

private:
    struct Callbacks {
        FadeAction completed;
        FadeAction middled;
    };
    engine::Routine _Fade(std::shared_ptr<Callbacks> callbacks, engine::Color color,
                          float fadeInTime, float fadeOutTime, float waitTime);
    void Finish(const std::shared_ptr<Callbacks>& callbacks);

    static const bool registered_;
    // The callbacks of the running fades, so a destroyed component disposes them.
    std::list<std::shared_ptr<Callbacks>> fades_;
};

}  // namespace Core
