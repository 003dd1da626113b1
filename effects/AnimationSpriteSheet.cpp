/*
 * Each frame derives the cell from engine time alone, then its column and row, then the texture
 * offset and scale, so no frame depends on the one before.
 */
#include "effects/AnimationSpriteSheet.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"

ENGINE_COMPONENT(AnimationSpriteSheet, "AnimationSpriteSheet")
    .Field("uvX", &AnimationSpriteSheet::uvX, 4)
    .Field("uvY", &AnimationSpriteSheet::uvY, 2)
    .Field("fps", &AnimationSpriteSheet::fps, 30.0f);

void AnimationSpriteSheet::Update() {
    if (uvX < 1 || uvY < 1)
        return;  // no cell to show (and no division by zero)
    size = {1.0f / static_cast<float>(uvX), 1.0f / static_cast<float>(uvY)};
    const int cells = uvX * uvY;
    index = static_cast<int>(engine::Time::time() * fps) % cells;
    uIndex = index % uvX;
    vIndex = index / uvX;
    // The v offset counts from the bottom, hence the subtraction. With 4 by 2 cells at 30 fps,
    // time 0.25 gives index 7, column 3, row 1 and offset (0.75, 0).
    offset = {static_cast<float>(uIndex) / static_cast<float>(uvX),
              1.0f - size.y - static_cast<float>(vIndex) / static_cast<float>(uvY)};
    // The lookup repeats each frame until a renderer supplies a material.
    if (!_material)
        if (auto* renderer = GetComponent<engine::Renderer>())
            _material = renderer->material();
    if (engine::Material* material = _material.get()) {
        material->SetTextureOffset(engine::Material::kMainTexture, offset);
        material->SetTextureScale(engine::Material::kMainTexture, size);
    }
}

void AnimationSpriteSheet::OnDestroy() {
    if (engine::Material* material = _material.get())
        engine::Object::Destroy(material);
}
