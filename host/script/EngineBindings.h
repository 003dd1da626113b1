#pragma once
// The script types of the host component's callbacks: Engine_OnActionDelegate (no argument)
// and Engine_LogCallBack (one text, a captured error-log entry).

#include <string>

#include "luabind/Delegate.h"

namespace Core {

struct EngineActionTag;
struct EngineLogTag;
using EngineActionDelegate = luabind::Delegate<void(), EngineActionTag>;
using EngineLogCallBack = luabind::Delegate<void(std::string), EngineLogTag>;

}  // namespace Core
