#pragma once
// A render texture: a texture that cameras and blits draw into. Nothing is drawn here, so it
// only keeps its description (size, depth bits, colour format, wrap, filter, power-of-two flag,
// anti-aliasing, hide flags) and whether it was created on the device.
//
// Temporary textures come from a pool: GetTemporary hands out a released texture of the same
// size, depth, format and anti-aliasing when there is one, else makes one; ReleaseTemporary
// puts it back. The pool keeps at most kMaxPooled released textures (the oldest go first), so
// a caller that keeps asking for new sizes cannot grow it without bound. Main thread only.

#include <cstddef>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { Default = 0, ARGB32 = 1, Depth = 2, ARGBHalf = 3, RGB565 = 4 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class RenderTexture final : public Texture {
public:
    using BaseAsset = Texture;
    static constexpr std::size_t kMaxPooled = 32;

    // Made with Asset::Make<RenderTexture>(w, h, depth, format); negative sizes count as 0.
    RenderTexture(int width, int height, int depth = 0,
                  RenderTextureFormat format = RenderTextureFormat::Default);

    void SetWidth(int width) { width_ = width < 0 ? 0 : width; }
    void SetHeight(int height) { height_ = height < 0 ? 0 : height; }
    int depth() const { return depth_; }
    void SetDepth(int bits) { depth_ = bits; }
    RenderTextureFormat format() const { return format_; }
    void SetFormat(RenderTextureFormat format) { format_ = format; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    bool isPowerOfTwo() const { return powerOfTwo_; }
    void SetIsPowerOfTwo(bool on) { powerOfTwo_ = on; }
    // 1, 2, 4 or 8 samples; any other count is a warning and counts as 1.
    int antiAliasing() const { return antiAliasing_; }
    void SetAntiAliasing(int samples);

    // Created on the device (recorded only); Release drops the device side and keeps the
    // description.
    bool Create();
    bool IsCreated() const { return created_; }
    void Release() { created_ = false; }
    // Whether it came from GetTemporary (and is not destroyed).
    bool isTemporary() const { return temporary_; }

    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                       int antiAliasing = 1);
    // Back to the pool; a texture that is not a handed-out temporary is a warning and is left
    // alone. None is ignored.
    static void ReleaseTemporary(RenderTexture* texture);
    // Released temporaries waiting in the pool (for tests).
    static std::size_t pooledCount();
    // Destroys every pooled texture (tests; level ends).
    static void ClearPool();

protected:
    void DestroyNow() override;

private:
    int depth_;
    RenderTextureFormat format_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    FilterMode filterMode_ = FilterMode::Bilinear;
    bool powerOfTwo_ = false;
    int antiAliasing_ = 1;
    bool created_ = false;
    bool temporary_ = false;
    bool pooled_ = false;  // a released temporary waiting in the pool
};

}  // namespace engine
