/*
 * Converts between PNG bytes and a tightly packed RGBA buffer with libpng's simplified API. Decode
 * reads the header, checks the size and only then allocates and reads pixels; Encode asks for the
 * size first and then writes. Save builds on Encode and puts the result in place by renaming a
 * finished temporary file.
 */
#include "world/PngImage.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Solvane::Scene {

// The size is computed in std::size_t, not in 32 bits. Every pixel starts as transparent black,
// and a 2 by 3 picture takes 24 bytes.
PngImage::PngImage(std::uint32_t w, std::uint32_t h)
    : width(w), height(h), rgba(std::size_t(w) * h * 4, 0) {}

void PngImage::Set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a) {
    // Pixels outside the picture are ignored, as at() does no range check.
    if (x >= width || y >= height)
        return;
    std::uint8_t* p = at(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

std::optional<PngImage> PngImage::Decode(std::span<const std::uint8_t> bytes,
                                         std::uint64_t maxPixels, std::uint32_t maxSide,
                                         std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
    // pixel limit.
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide ||
        std::uint64_t(image.width) * image.height > maxPixels) {
        error = "a picture of " + std::to_string(image.width) + " by " +
                std::to_string(image.height) + " pixels is too large (at most " +
                std::to_string(maxSide) + " a side and " + std::to_string(maxPixels) + " pixels)";
        png_image_free(&image);
        return std::nullopt;
    }
    // Asking for this format makes libpng convert the picture to the 4 bytes a pixel that the
    // buffer below is sized for.
    image.format = PNG_FORMAT_RGBA;
    PngImage out(image.width, image.height);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return out;
}

std::vector<std::uint8_t> PngImage::Encode(std::string& error) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only stores the needed byte count in size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("can't encode PNG: ") + image.message;
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("can't encode PNG: ") + image.message;
        return {};
    }
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    bytes.resize(size);
    return bytes;
}

bool PngImage::Save(const std::string& path, std::string& error) const {
    const std::vector<std::uint8_t> bytes = Encode(error);
    if (bytes.empty())
        return false;
    // The temporary file sits beside the target, so the rename stays within one directory and a
    // failed write doesn't touch an existing picture.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            error = "can't write " + temporary;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "can't write " + path + ": " + ec.message();
        // The message is built before this call because remove overwrites ec.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace Solvane::Scene
