/*
 * Models render textures as sizes and settings, and reuses temporary ones through a pool.
 * GetTemporary takes a matching texture from the pool or makes one, and ReleaseTemporary puts it
 * back, destroying the oldest beyond the bound. The temporary_ and pooled_ flags tell a texture in
 * use from a pooled one.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <deque>

#include "engine/Handle.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Released temporaries, oldest first. Handles, so a pooled texture destroyed by someone else
// simply drops out.
std::deque<Handle<RenderTexture>>& Pool() {
    static auto* pool = new std::deque<Handle<RenderTexture>>();
    return *pool;
}

void PrunePool() {
    std::erase_if(Pool(), [](const Handle<RenderTexture>& h) { return !h.get(); });
}

std::string TemporaryName(int width, int height) {
    return "TempBuffer " + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture({}, std::max(width, 0), std::max(height, 0)), depth_(depth), format_(format) {}

void RenderTexture::SetAntiAliasing(int samples) {
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
        Log::Warning("RenderTexture: anti-aliasing of " + std::to_string(samples) +
                     " samples is not supported; using 1");
        samples = 1;
    }
    antiAliasing_ = samples;
}

bool RenderTexture::Create() {
    if (!IsAlive())
        return false;
    created_ = true;
    return true;
}

// A pooled texture fits only if size, depth, format and anti-aliasing all match, so the arguments
// are first clamped the way a new texture's would be: a width of -5 becomes 0. An unsupported
// sample count becomes 1 without a warning.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth,
                                           RenderTextureFormat format, int antiAliasing) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        antiAliasing = 1;
    // Removes dead handles first, since the loop below uses each one without a null check.
    PrunePool();
    auto& pool = Pool();
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        RenderTexture* t = it->get();
        if (t->width() == width && t->height() == height && t->depth_ == depth &&
            t->format_ == format && t->antiAliasing_ == antiAliasing) {
            pool.erase(it);
            t->pooled_ = false;
            return t;
        }
    }
    auto* t = Asset::Make<RenderTexture>(width, height, depth, format);
    t->SetName(TemporaryName(width, height));
    t->antiAliasing_ = antiAliasing;
    t->temporary_ = true;
    t->Create();
    return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture || !texture->IsAlive())
        return;
    // Refusing a texture that is already pooled keeps it from being listed twice and handed to two
    // users.
    if (!texture->temporary_ || texture->pooled_) {
        Log::Warning("RenderTexture.ReleaseTemporary: \"" + texture->name() +
                     "\" is not a temporary texture in use");
        return;
    }
    texture->pooled_ = true;
    auto& pool = Pool();
    pool.emplace_back(texture);
    PrunePool();
    while (pool.size() > kMaxPooled) {
        // The front is the one released longest ago, and its handle is live because the pool was
        // just pruned.
        RenderTexture* oldest = pool.front().get();
        pool.pop_front();
        Object::DestroyImmediate(oldest);
    }
}

std::size_t RenderTexture::pooledCount() {
    PrunePool();
    return Pool().size();
}

void RenderTexture::ClearPool() {
    // The handles are moved out first, so the shared pool is already empty while the textures are
    // destroyed.
    auto pool = std::move(Pool());
    Pool().clear();
    for (auto& h : pool)
        Object::DestroyImmediate(h.get());
}

// With temporary_ cleared, a destroyed texture no longer counts as a temporary; its handle in the
// pool, if any, goes at the next pruning.
void RenderTexture::DestroyNow() {
    created_ = false;
    temporary_ = false;
    Texture::DestroyNow();
}

}  // namespace engine
