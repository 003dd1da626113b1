/*
 * Passes the text to the logger in one call, without formatting it.
 */
#include "world/WorldLog.h"

#include "host/core/Logger.h"

namespace Solvane::Scene {

void WorldLogError(std::string_view text) {
    Logger::Write(Logger::Channel::Error, text);
}

}  // namespace Solvane::Scene
