// Script registration of Logger. Each writing operation takes one value (written as its
// text) or a format text followed by its arguments ("{0}", "{1}", ...); Log with a single
// text writes it unchanged.

#include <string>
#include <vector>

#include "host/core/Logger.h"
#include "host/core/ToText.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"

namespace Core {

namespace {

using luabind::Variant;
using Arguments = luabind::Varargs<Variant>;

// The text of a script value as a log argument.
std::string TextOf(const Variant& v) {
    // A kind without its own case, such as one that is neither a number, a truth value nor a text,
    // is written as its type name, so an odd argument still leaves a readable trace. None becomes
    // the empty text, which means a nil argument leaves nothing where its placeholder stood.
    switch (v.kind()) {
        case Variant::Kind::None:
            return "";
        case Variant::Kind::Bool:
            return ToText(v.AsBool());
        case Variant::Kind::Integer:
            return ToText(v.AsInteger());
        case Variant::Kind::Double:
            return ToText(v.AsDouble());
        case Variant::Kind::Text:
            return v.AsText();
        default:
            return v.TypeName();
    }
}

// Turns each argument into text through TextOf before Logger::Format sees it, keeping the order,
// so the argument at index i fills "{i}". For example, "{0}/{1}" with 3 and "a" gives "3/a".
std::string Formatted(const std::string& format, const Arguments& args) {
    std::vector<std::string> texts;
    texts.reserve(args.values.size());
    for (const Variant& v : args.values)
        texts.push_back(TextOf(v));
    return Logger::Format(format, texts);
}

// The channel is a template parameter, not a function argument, so the two lambdas below can use
// it without capturing anything. Both are registered under the same script name and differ only in
// their parameters.
template <Logger::Channel C>
void AddChannel(luabind::Class<Logger, luabind::Bases<engine::MonoBehaviour>>& cls,
                const char* name) {
    // The channel test comes before TextOf and Formatted, so a call on a channel that is off costs
    // no conversion or formatting.
    cls.Static(name,
               [](const Variant& value) {
                   if (Logger::IsOn(C))
                       Logger::Write(C, TextOf(value));
               })
        .Static(name, [](const std::string& format, Arguments args) {
            if (Logger::IsOn(C))
                Logger::Write(C, Formatted(format, args));
        });
}

}  // namespace

// Fatal, error and warning share AddChannel. Log is written out separately because its text
// overload must skip Logger::Format when there are no further arguments: a text that itself
// contains "{0}" or stray braces then reaches the log as it stands, whereas AddChannel's overload
// formats even with an empty argument list.
void ScriptBindings::RegisterLogger(luabind::State& state) {
    luabind::Class<Logger, luabind::Bases<engine::MonoBehaviour>> cls(state, "Logger");
    AddChannel<Logger::Channel::Fatal>(cls, "LogFatal");
    AddChannel<Logger::Channel::Error>(cls, "LogError");
    AddChannel<Logger::Channel::Warning>(cls, "LogWarning");
    cls.Static("Log",
               [](const Variant& value) {
                   if (Logger::IsOn(Logger::Channel::Debug))
                       Logger::Write(Logger::Channel::Debug, TextOf(value));
               })
        .Static("Log",
                [](const std::string& text, Arguments args) {
                    if (!Logger::IsOn(Logger::Channel::Debug))
                        return;
                    // One text alone is written unchanged.
                    Logger::Write(Logger::Channel::Debug,
                                  args.values.empty() ? text : Formatted(text, args));
                })
        .Static("InitLog", &Logger::InitLog)
        .Static("SetTimeGap", [](const std::string& label) { return Logger::SetTimeGap(label); })
        .Static("GetTimes", &Logger::GetTimes)
        .Static("TimesShow", &Logger::TimesShow)
        .Static("Watch", &Logger::Watch)
        .StaticProperty("level", &Logger::level, &Logger::SetLevel)
        .StaticProperty("isDebugBuild", &Logger::isDebugBuild)
        .StaticProperty("useTime", &Logger::useTime);
    luabind::Enum<Logger::LogLevel>(state, "Logger.LogLevel")
        .Value("OFF", Logger::LogLevel::OFF)
        .Value("FATAL", Logger::LogLevel::FATAL)
        .Value("ERROR", Logger::LogLevel::ERROR)
        .Value("INFO", Logger::LogLevel::INFO)
        .Value("DEBUG", Logger::LogLevel::DEBUG);
}

}  // namespace Core
