/*
 * Registers the text component and its fields; the class holds data only.
 */
#include "toolkit/builtin/Text.h"

#include "engine/ComponentRegistry.h"

namespace toolkit::builtin {

// The 14 repeats the member's initialiser in the class, so a new default size has to go in both
// places.
const bool Text::registered_ = (engine::DefineComponent<Text>("builtin.Text")
                                    .Field("text", &Text::text)
                                    .Field("font", &Text::font)
                                    .Field("fontSize", &Text::fontSize, 14)
                                    .Field("color", &Text::color)
                                    .Field("alignment", &Text::alignment),
                                true);

}  // namespace toolkit::builtin
