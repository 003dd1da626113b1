#pragma once
// The engine's maths value types in one include. Conventions: left-handed world, +Y up,
// +Z forward, degrees, Euler order Z then X then Y, column-major matrices with column vectors.

#include "engine/Color.h"
#include "engine/Mathf.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector.h"
