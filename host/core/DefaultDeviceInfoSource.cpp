/*
 * Takes the channel id from the live LogHelp instance, or LogHelp's default without one.
 */
#include "host/core/DefaultDeviceInfoSource.h"

#include "host/core/LogHelp.h"

namespace Core {

int DefaultDeviceInfoSource::GetChannelId() {
    const LogHelp* reports = LogHelp::instance();
    return reports ? reports->channel_id : LogHelp::kDefaultChannelId;
}

}  // namespace Core
