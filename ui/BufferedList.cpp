// The element kinds the lists are built for, compiled once here.
#include "ui/BufferedList.h"

#include <cstdint>

#include "engine/Color.h"
#include "engine/Color32.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "ui/VaryingList.h"

// An explicit instantiation compiles every ordinary member for its kind, called or not, so a kind
// added here must support them all, for example the == that IndexOf uses.
template class BufferedList<std::int32_t>;
template class BufferedList<engine::Object*>;
template class BufferedList<engine::Color>;
template class BufferedList<engine::Color32>;
template class BufferedList<engine::Vector2>;
template class BufferedList<engine::Vector3>;
template class BufferedList<engine::Vector4>;

// The same kinds again except engine::Object*, for which no VaryingList is instantiated here.
template class Tarnwick::DataStructures::VaryingList<std::int32_t>;
template class Tarnwick::DataStructures::VaryingList<engine::Color>;
template class Tarnwick::DataStructures::VaryingList<engine::Color32>;
template class Tarnwick::DataStructures::VaryingList<engine::Vector2>;
template class Tarnwick::DataStructures::VaryingList<engine::Vector3>;
template class Tarnwick::DataStructures::VaryingList<engine::Vector4>;
