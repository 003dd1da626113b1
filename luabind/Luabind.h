#pragma once
// The binding layer in one include: the state, references, conversions, class and delegate
// registration, the per-frame loop, the script reader and the debug log.

#include "luabind/ByteArray.h"
#include "luabind/Class.h"
#include "luabind/DebugLog.h"
#include "luabind/Delegate.h"
#include "luabind/Error.h"
#include "luabind/Handle.h"
#include "luabind/Loop.h"
#include "luabind/Ref.h"
#include "luabind/ScriptReader.h"
#include "luabind/Stack.h"
#include "luabind/State.h"
#include "luabind/ValueTypes.h"
#include "luabind/Variant.h"
