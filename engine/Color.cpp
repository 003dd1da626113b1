/*
 * Turns pairs of hexadecimal digits into colour channels, writing the result only once every digit
 * has proved valid.
 */
#include "engine/Color.h"

#include "engine/HexDigit.h"

namespace engine {

bool ParseHexColor(std::string_view digits, Color& out) {
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 < digits.size(); ++i) {
        int hi = HexDigit(digits[i * 2]);
        int lo = HexDigit(digits[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Dividing by 255 maps FF to exactly 1; 80 gives 128 / 255, about 0.502.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace engine
