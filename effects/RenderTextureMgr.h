#pragma once
// The owner of the shared screen-sized render textures: the blur texture (half the screen)
// and the screen texture (two thirds of it), sized by integer division of the screen when
// made, with a 24-bit depth buffer, 32-bit colour, clamped, bilinear, hidden and not saved.
// The scene holds one; the one that woke last is the instance.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/RenderTexture.h"

class RenderTextureMgr : public engine::MonoBehaviour {
public:
    static RenderTextureMgr* instance();

    engine::RenderTexture* screenBlurRT() const { return screenBlurRT_.get(); }
    engine::RenderTexture* screenRT() const { return screenRT_.get(); }

    // Makes the texture when there is none; returns it.
    engine::RenderTexture* CreateScreenBlurRT();
    engine::RenderTexture* CreateScreenRT();
    // Destroys the slot's texture at once, then makes a new one there.
    void CreateRT(engine::Handle<engine::RenderTexture>& slot, int width, int height, int depth);
    void DisposeScreenBlurRT();
    void DisposeScreenRT();
    void Clear();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static const bool registered_;
    engine::Handle<engine::RenderTexture> screenBlurRT_;
    engine::Handle<engine::RenderTexture> screenRT_;
};
