#pragma once
// The scripts' small key/value store in its own file, "/User/user_config.bytes" under the
// persistent data path. The file holds one length-prefixed string (IOStream): entries
// "key:value" joined by "," in insertion order; bytes after that string (left by older,
// longer saves) are never read. Loading keeps the first of repeated keys and skips parts
// that do not split into exactly two pieces at ":".
//
// There is no escaping, so keys and values holding "," or ":" are refused (and logged):
// they would break their own entry or forge others. A save writes a temporary file next
// to the store and renames it over the old one, so a failed save leaves the old file
// whole. Main thread.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class UserConfig : public std::enable_shared_from_this<UserConfig> {
public:
    using Entry = std::pair<std::string, std::string>;

    static constexpr std::string_view kDbPath = "/User/user_config.bytes";
    static constexpr std::string_view kTempSuffix = ".tmp";
    static constexpr char kEntryGap = ',';
    static constexpr char kValueGap = ':';

    // The instance, made and loaded from the file at first use.
    static UserConfig& GetInstance();
    // The same, shared (scripts hold it).
    static std::shared_ptr<UserConfig> Shared();
    // Drops the instance, so the next GetInstance reads the file again (a new host run).
    static void ForgetInstance();

    // A store on the file at relativePath under the persistent data path; not loaded yet.
    explicit UserConfig(std::string relativePath = std::string(kDbPath));

    // Reads the file, creating it (and its folders) empty when missing. A file that cannot
    // be opened or read leaves the store empty; the stream layer logs why.
    void Load();

    // The value, or empty text when the key is absent.
    std::string GetValue(std::string_view key) const;
    // Adds the entry or replaces its value, in memory only. False (logged, nothing
    // changed) when the key or the value holds "," or ":".
    bool SetConfig(const std::string& key, const std::string& value);
    // Writes every entry to the file; entries that hold a separator (put into configDic
    // directly) are left out and logged. False (logged, the old file kept) when the file
    // could not be written.
    bool Save();

    // Whether a key or value survives a save and a load unchanged.
    static bool IsStorable(std::string_view text);

    const std::string dbPath;
    std::vector<Entry> configDic;  // in insertion order; visible to scripts

private:
    Entry* Find(std::string_view key);
    const Entry* Find(std::string_view key) const;
    void Parse(std::string_view text);
    std::string Compose() const;

    static std::shared_ptr<UserConfig>& instance();
};
