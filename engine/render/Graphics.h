#pragma once
// Blits, recorded: a copy from a source texture to a destination (none: the screen) through
// a material pass, added to the innermost camera pass being recorded (image callbacks) or to
// the frame's post list. Main thread only.

namespace engine {

class Material;
class Texture;
class RenderTexture;

class Graphics {
public:
    // pass -1: every pass of the material.
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
};

}  // namespace engine
