// Script registration of the event hub. Contexts are any script value that names a host
// object or a table, function or userdata; data is an array (a table 1..n).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/EventManager.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"

namespace Core {

namespace {
using Manager::EventContext;
using Manager::EventManager;
using OptionalText = std::optional<std::string>;
using OptionalData = std::optional<std::vector<luabind::Variant>>;
}  // namespace

// Each entry takes its context as a raw script reference and converts it with FromScript, so nil,
// a number, a string or a destroyed host object arrives as a none context. AddListener refuses
// that with an error line; as none is thus never a key in the table, the other calls return false
// for it.
void ScriptBindings::RegisterEventManager(luabind::State& state) {
    // A hub constructed by a script is separate from the shared one, which the static entries go
    // on using until the script assigns its own to instance.
    luabind::Class<EventManager, luabind::Bases<ITickObject>>(state, "Core.Manager.EventManager")
        .Constructor<>()
        .StaticProperty(
            "instance", [] { return EventManager::instance(); },
            [](std::shared_ptr<EventManager> hub) { EventManager::SetInstance(std::move(hub)); })
        .Static(
            "AddListener",
            [](const luabind::Ref& context, const OptionalText& eventName, const OptionalText& tag,
               const luabind::Function& listener, std::optional<bool> isOnce) {
                // The event name is optional so that a missing one reaches the hub's own check,
                // which logs and returns false.
                return EventManager::AddListener(EventContext::FromScript(context), eventName, tag,
                                                 listener, isOnce.value_or(false));
            })
        .Static(
            "RemoveListener",
            [](const luabind::Ref& context, const std::string& eventName, const OptionalText& tag) {
                // A none tag is no wildcard: it removes only a listener that was added without a
                // tag.
                return EventManager::RemoveListener(EventContext::FromScript(context), eventName,
                                                    tag);
            })
        .Static(
            "HasListener",
            [](const luabind::Ref& context, const std::string& eventName, const OptionalText& tag) {
                return EventManager::HasListener(EventContext::FromScript(context), eventName, tag);
            })
        .Static("Trigger",
                [](const luabind::Ref& context, const std::string& eventName, OptionalData data) {
                    // Missing data becomes an empty array, so listeners still get their one
                    // argument.
                    return EventManager::Trigger(EventContext::FromScript(context), eventName,
                                                 data.value_or(EventManager::Data{}));
                })
        .Static("Dispatch",
                [](const luabind::Ref& context, const std::string& eventName, OptionalData data) {
                    // The array is moved all the way into the queued event, which may outlive this
                    // call by many frames.
                    return EventManager::Dispatch(EventContext::FromScript(context), eventName,
                                                  std::move(data).value_or(EventManager::Data{}));
                })
        .Method("HasEventListener",
                [](const EventManager& hub, const luabind::Ref& context,
                   const std::string& eventName, const OptionalText& tag) {
                    // Asks the hub it is called on, while HasListener asks the shared one.
                    return hub.HasEventListener(EventContext::FromScript(context), eventName, tag);
                })
        .Method("Update", &EventManager::Update)
        .Method("Init", &EventManager::Init)
        .Field("weakReferenceGCDelay", &EventManager::weakReferenceGCDelay)
        .Field("LimitQueueProcesing", &EventManager::LimitQueueProcesing)
        .Field("QueueProcessTime", &EventManager::QueueProcessTime);
}

}  // namespace Core
