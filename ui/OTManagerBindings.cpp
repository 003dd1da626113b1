// Script registration of the text table: IOTManager with GetOT, and OTManager whole. GetOT
// and Get take their argument texts after the key (GetOT(key, a, b)) or as one table; an
// argument list of nils alone counts as none, and a nil among texts reads as the empty text.

#include <optional>
#include <string>
#include <vector>

#include "luabind/Luabind.h"
#include "ui/OTManager.h"
#include "ui/UiBindings.h"

namespace {

using Core::Manager::IOTManager;
using Core::Manager::OTManager;
using OptionalTexts = luabind::Varargs<std::optional<std::string>>;

std::vector<std::string> ArgumentTexts(const OptionalTexts& given) {
    std::vector<std::string> texts;
    bool anyText = false;
    for (const auto& text : given.values) {
        anyText = anyText || text.has_value();
        texts.push_back(text.value_or(std::string()));
    }
    if (!anyText)
        texts.clear();
    return texts;
}

}  // namespace

void UiBindings::BindTextTable(luabind::State& state) {
    luabind::Class<IOTManager>(state, "Core.Manager.IOTManager")
        .Method("GetOT",
                [](const IOTManager& table, const std::string& key, OptionalTexts args) {
                    return table.GetOT(key, ArgumentTexts(args));
                })
        .Method("GetOT",
                [](const IOTManager& table, const std::string& key,
                   const std::vector<std::string>& args) { return table.GetOT(key, args); });
    luabind::Class<OTManager, luabind::Bases<IOTManager>>(state, "Core.Manager.OTManager")
        .Constructor([]() -> std::shared_ptr<OTManager> { return std::make_shared<OTManager>(); })
        .StaticProperty("instance", [] { return luabind::Borrow(&OTManager::instance()); })
        .Method("ContainsOT", [](const OTManager& table,
                                 const std::string& key) { return table.ContainsOT(key); })
        .Method("AddOT", [](OTManager& table, const std::string& key,
                            const std::string& value) { table.AddOT(key, value); })
        .Method("AddOT", [](OTManager& table,
                            const std::string& text) { table.AddOT(std::string_view(text)); })
        .Method("Clear", &OTManager::Clear)
        .Method("LoadOT", [](OTManager& table, const std::string& type,
                             const std::string& name) { table.LoadOT(type, name); })
        .Method("LoadDefaultOT", &OTManager::LoadDefaultOT)
        .Static("Get",
                [](const std::string& key, OptionalTexts args) {
                    return OTManager::Get(key, ArgumentTexts(args));
                })
        .Static("Get", [](const std::string& key, const std::vector<std::string>& args) {
            return OTManager::Get(key, args);
        });
}
