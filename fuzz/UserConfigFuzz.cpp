// Fuzzes the scripts' user-config file: the input is the file's bytes. Loading never fails
// loudly; the store it gives has unique keys and no separator in any key or value; a save
// writes the length-prefixed text of those entries, leaves no temporary file and nothing
// outside the persistent folder's "User" folder, and loading the saved file gives the same
// entries in the same order.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/PathTool.h"
#include "host/core/UserConfig.h"

namespace {

namespace fs = std::filesystem;
using fuzz_support::Bytes;
using fuzz_support::Check;

const fuzz_support::ScratchFolder& Scratch() {
    static const fuzz_support::ScratchFolder folder("user-config-fuzz");
    return folder;
}

// The persistent folder, emptied, with the engine pointed at it.
fs::path FreshPersistent() {
    static const bool configured = [] {
        const fs::path root = Scratch().path();
        engine::Application::Configure(
            {(root / "data").string(), (root / "persistent").string(), (root / "temp").string()});
        CommonComponent::PathTool::Reset();
        return true;
    }();
    (void)configured;
    return Scratch().Fresh("persistent");
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path persistent = FreshPersistent();
    const fs::path file = persistent / "User" / "user_config.bytes";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    UserConfig config;
    config.Load();
    std::set<std::string> keys;
    std::string text;
    for (const auto& [key, value] : config.configDic) {
        Check(UserConfig::IsStorable(key) && UserConfig::IsStorable(value));
        Check(keys.insert(key).second);
        Check(config.GetValue(key) == value);
        if (&key != &config.configDic.front().first)
            text += ',';
        text += key + ":" + value;
    }

    Check(config.Save());
    const std::string saved = ReadAll(file);
    Check(saved.size() == 4 + text.size() && saved.substr(4) == text);
    Check(fuzz_support::ListBelow(persistent) ==
          (std::vector<std::string>{"User", "User/user_config.bytes"}));
    UserConfig again;
    again.Load();
    Check(again.configDic == config.configDic);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    auto file = [](const std::string& text, std::int64_t count) {
        Bytes out;
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(count) >> shift));
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    auto whole = [&](const std::string& text) { return file(text, std::int64_t(text.size())); };
    return {
        whole("volume:7,lang:en"),
        whole("a:1,a:2,b:3"),
        whole("a:1:2,b,c:,:d"),
        whole(","),
        whole(""),
        file("a:1", 2),  // bytes after the stored string are never read
        file("a:1", 1000),
        file("a:1", -1),
        file("a:1", 0x7FFFFFFF),
        Bytes{1, 0},
        Bytes{},
    };
}
