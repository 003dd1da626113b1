// Script registration of the report component LogHelp: its device fields (the device
// information source stays hidden) and its report operations. The report secret is not a
// field and never reaches scripts; logSign is the signature made with it.

#include <cstdint>
#include <string>

#include "host/core/LogHelp.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"

namespace Core {

void ScriptBindings::RegisterLogHelp(luabind::State& state) {
    luabind::Class<LogHelp, luabind::Bases<engine::MonoBehaviour>>(state, "LogHelp")
        .StaticProperty("instance", &LogHelp::instance)
        .Field("device_model", &LogHelp::device_model)
        .Field("os_ver", &LogHelp::os_ver)
        .Field("mac_addr", &LogHelp::mac_addr)
        .Field("udid", &LogHelp::udid)
        .Field("os_name", &LogHelp::os_name)
        .Field("app_ver", &LogHelp::app_ver)
        .Field("network", &LogHelp::network)
        .Field("group_id", &LogHelp::group_id)
        .Field("app_channel", &LogHelp::app_channel)
        .Field("platform_tag", &LogHelp::platform_tag)
        .Field("content", &LogHelp::content)
        .Field("logSign", &LogHelp::logSign)
        .Field("channel_id", &LogHelp::channel_id)
        .Method("ActiveGameHttpRequest", &LogHelp::ActiveGameHttpRequest)
        .Method("UpdateVersionHttpRequest", &LogHelp::UpdateVersionHttpRequest)
        .Method("DecodeGameStartHttp", &LogHelp::DecodeGameStartHttp)
        .Method("DecodeGameFinishHttp", &LogHelp::DecodeGameFinishHttp)
        .Method("DecodeGameFinishHttpRequest", &LogHelp::DecodeGameFinishHttpRequest)
        .Method("SetAppVer", &LogHelp::SetAppVer)
        .Method("SetPlatformTag", &LogHelp::SetPlatformTag)
        .Method("GetNetworkState", &LogHelp::GetNetworkState)
        .Method("GetDeviceInfo", &LogHelp::GetDeviceInfo)
        .Method("RestartApp", &LogHelp::RestartApp);
}

}  // namespace Core
