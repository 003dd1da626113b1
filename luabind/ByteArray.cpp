/*
 * Gives scripts checked, 1-based access to the bytes: index 1 is bytes[0], Length() is the last,
 * and 0 throws.
 */
#include "luabind/ByteArray.h"

#include "luabind/Error.h"

namespace luabind {

int ByteArray::Get(int index) const {
    if (index < 1 || index > Length())
        throw Error("ByteArray index out of range");
    return bytes[static_cast<std::size_t>(index - 1)];
}

void ByteArray::Set(int index, int value) {
    if (index < 1 || index > Length())
        throw Error("ByteArray index out of range");
    // Checked before the cast, which would otherwise turn 256 into 0.
    if (value < 0 || value > 255)
        throw Error("ByteArray value out of range");
    bytes[static_cast<std::size_t>(index - 1)] = static_cast<std::uint8_t>(value);
}

}  // namespace luabind
