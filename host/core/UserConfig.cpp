/*
 * Keeps an ordered list of key/value pairs in memory and converts it to and from one text such as
 * "a:1,b:2". Load hands the file's text to Parse, SetConfig touches only the list, and Save writes
 * what Compose builds, so a change is lost unless Save follows it. Both directions depend on the
 * same two separators, which is why IsStorable guards the way in and the way out.
 */
#include "host/core/UserConfig.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "host/core/IOStream.h"
#include "host/core/Logger.h"

namespace {

// The parts are views into the text, so they must not outlive it. Empty parts are kept and there
// is always at least one: "a,,b" gives "a", "" and "b", and empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char gap) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = text.find(gap);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text = text.substr(at + 1);
    }
}

}  // namespace

// Returned by reference so that GetInstance can fill the pointer and ForgetInstance can clear it.
std::shared_ptr<UserConfig>& UserConfig::instance() {
    static std::shared_ptr<UserConfig> config;
    return config;
}

UserConfig& UserConfig::GetInstance() {
    auto& config = instance();
    if (!config) {
        config = std::make_shared<UserConfig>();
        config->Load();
    }
    return *config;
}

std::shared_ptr<UserConfig> UserConfig::Shared() {
    // Called only for its effect: it fills the pointer that the next line copies.
    GetInstance();
    return instance();
}

void UserConfig::ForgetInstance() {
    // An object still held through Shared lives on, apart from the next instance. A plain
    // reference from GetInstance must not be kept across this call.
    instance().reset();
}

UserConfig::UserConfig(std::string relativePath) : dbPath(std::move(relativePath)) {}

bool UserConfig::IsStorable(std::string_view text) {
    return text.find(kEntryGap) == std::string_view::npos &&
           text.find(kValueGap) == std::string_view::npos;
}

UserConfig::Entry* UserConfig::Find(std::string_view key) {
    // The pointer handed out leads into the vector, so it is good only until an entry is added or
    // removed.
    auto it = std::ranges::find(configDic, key, &Entry::first);
    return it == configDic.end() ? nullptr : &*it;
}

const UserConfig::Entry* UserConfig::Find(std::string_view key) const {
    auto it = std::ranges::find(configDic, key, &Entry::first);
    return it == configDic.end() ? nullptr : &*it;
}

void UserConfig::Load() {
    // Cleared before the file is opened, so a failed load leaves an empty store and not the former
    // entries.
    configDic.clear();
    auto stream = IOStream::OpenStream(dbPath, IOStream::FileMode::OpenOrCreate);
    if (!stream)
        return;
    // A short file gives empty text; a stored length that does not fit the file is
    // logged by the stream and gives empty text too.
    std::string text = stream->ReadString();
    stream->Close();
    Parse(text);
}

void UserConfig::Parse(std::string_view text) {
    if (text.empty())
        return;
    for (std::string_view part : Split(text, kEntryGap)) {
        auto pieces = Split(part, kValueGap);
        // From "a:1,b,a:2,c:3:4" only a=1 is kept: "b" is one piece, the second "a" is already
        // present and "c:3:4" makes three pieces. An empty key or value, as in "a:", is accepted.
        if (pieces.size() != 2 || Find(pieces[0]))
            continue;
        configDic.emplace_back(std::string(pieces[0]), std::string(pieces[1]));
    }
}

std::string UserConfig::GetValue(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry ? entry->second : std::string();
}

bool UserConfig::SetConfig(const std::string& key, const std::string& value) {
    if (!IsStorable(key) || !IsStorable(value)) {
        Logger::LogError(
            "UserConfig.SetConfig: the key {0} or its value holds ',' or ':' and is refused",
            IsStorable(key) ? key : std::string("(unstorable)"));
        return false;
    }
    if (Entry* entry = Find(key))
        entry->second = value;
    else
        configDic.emplace_back(key, value);
    return true;
}

std::string UserConfig::Compose() const {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : configDic) {
        if (!IsStorable(key) || !IsStorable(value)) {
            Logger::LogError("UserConfig.Save: an entry holding ',' or ':' is left out");
            continue;
        }
        // The flag changes only once an entry is really written, so a left-out first entry does
        // not leave a leading ",".
        if (!first)
            text += kEntryGap;
        first = false;
        text += key;
        text += kValueGap;
        text += value;
    }
    return text;
}

bool UserConfig::Save() {
    std::string text = Compose();
    // Checked before any file is opened, so a text that is too long leaves the disk untouched.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Logger::LogError("UserConfig.Save: {0} bytes do not fit the file's length field",
                         text.size());
        return false;
    }
    const std::string tempRelative = dbPath + std::string(kTempSuffix);
    auto stream = IOStream::OpenStream(tempRelative, IOStream::FileMode::Create);
    if (!stream) {
        Logger::LogError("UserConfig.Save: {0} could not be opened; nothing was saved",
                         tempRelative);
        return false;
    }
    const std::string temp = stream->GetPath();
    // The stream reports the full path of the temporary file; cutting the four characters of
    // ".tmp" off its end gives the store's own path in the same folder.
    const std::string target = temp.substr(0, temp.size() - kTempSuffix.size());
    stream->WriteString(text, true);
    // Four bytes of length field plus the text: "a:1,b:2" has 7 bytes, so the file must be 11
    // long. Any other length counts as a failed write and prevents the rename.
    const auto expected = static_cast<std::int64_t>(4 + text.size());
    bool written = stream->Length() == expected;
    stream->Flush();
    // Closed before the rename, since Windows usually refuses to rename a file that is open.
    stream->Close();
    std::error_code ec;
    if (written)
        std::filesystem::rename(temp, target, ec);
    if (!written || ec) {
        Logger::LogError("UserConfig.Save: {0} could not be written{1}; the old file is kept",
                         target, ec ? ": " + ec.message() : std::string());
        // Reusing ec is harmless here because its message has already been logged.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
