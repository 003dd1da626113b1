/*
 * Holds typed values in a map and moves them to and from one binary file. Load parses through a
 * bounds-checked cursor into a separate map, which becomes the store's contents only when every
 * entry was read. Save builds the whole file in one string before it touches the disk. The
 * process-wide store lives in a single slot that Open replaces, so a reference taken from Store()
 * must not be kept across a call to Open.
 */
#include "engine/PlayerPrefs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {

// File layout (docs/formats.md, "Preference file"): magic "SVPF", uint32 version 1,
// uint32 entry count, then per entry: uint8 kind (1 int, 2 float, 3 string), uint32 key
// length, key bytes, and the value: int32, float32, or uint32 length + bytes. All
// little-endian.
constexpr char kMagic[4] = {'S', 'V', 'P', 'F'};
constexpr std::uint32_t kVersion = 1;

// Emits the low byte first by shifting, whatever the host's byte order: 0x01020304 is written as
// 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A forward-only cursor over a borrowed string, which must outlive it. Each read checks the bytes
// left first and answers false when they run short. A failed Text may already have consumed its
// length, so callers stop at the first false.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool U8(std::uint8_t& v) {
        if (left() < 1)
            return false;
        v = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (left() < 4)
            return false;
        v = 0;
        // The inner cast to uint8_t matters where char is signed: a byte of 0xFF would otherwise
        // widen to 0xFFFFFFFF and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    // A length is checked against the bytes present before anything is allocated.
    bool Text(std::string& out) {
        std::uint32_t n;
        // left() is taken after U32 has consumed the length: with 10 bytes left and a length of 7,
        // only 6 remain and the read fails.
        if (!U32(n) || n > left())
            return false;
        out.assign(bytes_, pos_, n);
        pos_ += n;
        return true;
    }
    // Copies the bytes as they lie, without swapping, so int32 and float values rely on a
    // little-endian host to match the file layout.
    bool Raw(void* dst, std::size_t n) {
        if (left() < n)
            return false;
        std::memcpy(dst, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // Cannot wrap below zero, because pos_ moves only after a check that the bytes are there.
    std::size_t left() const { return bytes_.size() - pos_; }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// Built on first use with a memory-only store, so Store() has something to return even before
// Open.
std::unique_ptr<PrefsStore>& Slot() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>();
    return store;
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : path_(std::move(filePath)) {}

bool PrefsStore::Load() {
    // Cleared before anything can fail, so unsaved changes are dropped and a damaged file leaves
    // the store empty.
    values_.clear();
    if (path_.empty())
        return true;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return true;  // no file yet: an empty store
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();

    Reader r(bytes);
    char magic[4];
    std::uint32_t version = 0, count = 0;
    // The && chain reads the header in file order and stops at the first failure, so magic is
    // compared only once its 4 bytes are filled.
    bool ok = r.Raw(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && r.U32(version) &&
              version == kVersion && r.U32(count);
    std::map<std::string, Value> loaded;
    // The count sizes nothing in advance: an oversized one simply fails at the first entry past
    // the end. When a key occurs twice, the later entry wins.
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::uint8_t kind = 0;
        std::string key;
        ok = r.U8(kind) && r.Text(key);
        if (!ok)
            break;
        if (kind == 1) {
            std::int32_t v;
            ok = r.Raw(&v, 4);
            if (ok)
                loaded[key] = v;
        } else if (kind == 2) {
            float v;
            ok = r.Raw(&v, 4);
            if (ok)
                loaded[key] = v;
        } else if (kind == 3) {
            std::string v;
            ok = r.Text(v);
            if (ok)
                loaded[key] = std::move(v);
        } else {
            // The size of an unknown kind's value is unknown, so the next entry can't be found and
            // the whole file is rejected.
            ok = false;
        }
    }
    if (!ok) {
        Log::Error("Preferences file is damaged and was ignored: " + path_);
        return false;
    }
    values_ = std::move(loaded);
    return true;
}

bool PrefsStore::Save() {
    if (path_.empty())
        return true;  // memory-only
    std::string out(kMagic, 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(values_.size()));
    for (const auto& [key, value] : values_) {
        // The variant's index 0, 1, 2 becomes kind 1, 2, 3, so reordering the alternatives of
        // Value would change the file format.
        out.push_back(static_cast<char>(value.index() + 1));
        PutU32(out, static_cast<std::uint32_t>(key.size()));
        out += key;
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            out.append(reinterpret_cast<const char*>(i), 4);
        } else if (auto* f = std::get_if<float>(&value)) {
            out.append(reinterpret_cast<const char*>(f), 4);
        } else {
            const auto& s = std::get<std::string>(value);
            PutU32(out, static_cast<std::uint32_t>(s.size()));
            out += s;
        }
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path_);
    // The error code is not examined here; if the folder can't be made, opening the temporary file
    // fails below.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    const std::string temp = path_ + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.flush();
        // Catches a failed open as well as a failed write or flush, since each leaves the stream
        // in a failed state.
        if (!file) {
            Log::Error("Could not write the preferences file " + temp);
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // Logged before the cleanup, because remove reuses ec and would overwrite the reason.
        Log::Error("Could not replace the preferences file " + path_ + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The stored type must match exactly, with no conversion: after SetFloat("a", 2), GetInt("a", 7)
// answers 7.
std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float PrefsStore::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void PlayerPrefs::Open() {
    const std::string& root = Application::persistentDataPath();
    if (root.empty()) {
        Log::Warning("No persistent folder: preferences are kept in memory only");
        Slot() = std::make_unique<PrefsStore>();
        return;
    }
    Slot() = std::make_unique<PrefsStore>(root + "/" + kFileName);
    // The result can be ignored: after a failed Load the store is empty and still usable.
    Slot()->Load();
}

PrefsStore& PlayerPrefs::Store() {
    return *Slot();
}

}  // namespace engine
