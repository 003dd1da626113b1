/*
 * Answers device questions and requests by calling methods on the current Java activity, and works
 * out which storage folders the game can use. The activity is looked up at the first call and
 * kept. Folder results live in one process-wide cache: the package name feeds the internal folder,
 * the internal and external folders feed an ordered list, and file lookups walk that list. While
 * the component lives, it can also serve as the host core's storage provider.
 */
#include "platform/AndriodSDKParent.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/AndroidStorage.h"
#include "host/core/PathJoin.h"
#include "luabind/DebugLog.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKHelper.h"
#include "sdk/CrashReportAgent.h"

namespace fs = std::filesystem;

namespace {

// An empty optional means "not worked out yet". deviceRoot is put in front of the folders built
// from components: with "/tmp/dev", storage and sdcard0 become "/tmp/dev/storage/sdcard0"; with an
// empty root they become "/storage/sdcard0".
struct Folders {
    std::string deviceRoot;
    std::optional<std::vector<std::string>> paths;
    std::optional<std::string> bundleName;
};
Folders& TheFolders() {
    static Folders folders;
    return folders;
}

// The host core's view of the bridge's storage while the bridge lives.
class BridgeStorage final : public Core::IAndroidStorage {
public:
    std::string PersistentDataPath() override {
        return AndriodSDKParent::persistentDataPath().value_or("");
    }
    std::string ExternalStorageDirectory() override {
        auto& side = engine::INativeSide::Current();
        // Two calls are needed: the first returns a Java File object, the second its path. A
        // result of another type at either step gives an empty string.
        auto dir = side.CallStatic("android/os/Environment", "getExternalStorageDirectory", {});
        const auto* object = std::get_if<engine::NativeObject>(&dir);
        if (!object)
            return "";
        auto path = side.Call(*object, "getAbsolutePath", {});
        const auto* text = std::get_if<std::string>(&path);
        return text ? *text : "";
    }
    std::string PackageName() override { return AndriodSDKParent::bundleName(); }
};

// bundleName returns a reference, so its empty answer has to be an object that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// A value that is not text becomes an empty string, so callers cannot tell a wrong type from a
// truly empty answer.
std::string TextOf(const engine::NativeValue& v) {
    if (const auto* text = std::get_if<std::string>(&v))
        return *text;
    return "";
}

}  // namespace

void AndriodSDKParent::Awake() {
    SDKParent::Awake();
    // A provider that is already installed is left in place. installedStorage_ records whether
    // this object put its own in, so that OnDestroy removes only that one.
    if (!Core::AndroidStorage::Current()) {
        Core::AndroidStorage::Install(std::make_shared<BridgeStorage>());
        installedStorage_ = true;
    }
}

void AndriodSDKParent::OnDestroy() {
    if (installedStorage_)
        Core::AndroidStorage::Install(nullptr);
    installedStorage_ = false;
    SDKParent::OnDestroy();
}

// Throws when there is no activity. Nothing is kept in that case, so the next call asks again;
// once found, the same activity object is used from then on.
const engine::NativeObject& AndriodSDKParent::Activity() {
    if (!_javaObject) {
        _javaObject = engine::INativeSide::Current().CurrentActivity();
        if (!_javaObject)
            throw engine::NativeCallError("no current activity");
    }
    return *_javaObject;
}

engine::NativeValue AndriodSDKParent::CallActivity(const std::string& method,
                                                   const std::vector<engine::NativeArg>& args) {
    return engine::INativeSide::Current().Call(Activity(), method, args);
}

std::string AndriodSDKParent::CallActivityText(const std::string& method,
                                               const std::vector<engine::NativeArg>& args) {
    return TextOf(CallActivity(method, args));
}

// Gives 0 for a result that is not an int32, so 0 can be a real answer or a mismatch.
std::int32_t AndriodSDKParent::CallActivityInt(const std::string& method,
                                               const std::vector<engine::NativeArg>& args) {
    auto v = CallActivity(method, args);
    if (const auto* n = std::get_if<std::int32_t>(&v))
        return *n;
    return 0;
}

void AndriodSDKParent::Init(const std::string& callBackObjectName) {
    CallActivity("initCallBackObject", {callBackObjectName, std::string("OnMessage")});
}

void AndriodSDKParent::SetUserInfo(const std::string& data) {
    sdk::CrashReportAgent::Instance().SetUserId(data);
}

void AndriodSDKParent::SetChannelVersion(const std::string& data) {
    CallActivity("SetChannelVersion", {data});
}

void AndriodSDKParent::OnSignalStrengthsChanged(const std::string& text) {
    // A number in the int32 range; anything else (NaN, infinities, too large) changes nothing.
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    // Text after the number is ignored: " +7.9 dBm" ends up as 7.
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin || !std::isfinite(value))
        return;
    // The range is tested after truncation, so 2147483647.9 still fits as 2147483647. Casting a
    // value outside the range would be undefined behaviour, hence the test before the cast.
    double truncated = std::trunc(value);
    if (truncated < std::numeric_limits<std::int32_t>::min() ||
        truncated > std::numeric_limits<std::int32_t>::max())
        return;
    _netStrength = static_cast<std::int32_t>(truncated);
}

float AndriodSDKParent::GetBatteryLevel() {
    return engine::SystemInfo::batteryLevel() * 100.0f;
}

// On a local network this returns the last value pushed through OnSignalStrengthsChanged; on a
// carrier network it asks the activity at each call, and an exception from that call reaches the
// caller. An answer that is neither float nor int32 gives -1, which sets it apart from the 0 of no
// network.
float AndriodSDKParent::GetSignalStrength() {
    switch (engine::Application::internetReachability()) {
        case engine::NetworkReachability::NotReachable:
            return 0.0f;
        case engine::NetworkReachability::ViaLocalArea:
            return static_cast<float>(_netStrength);
        case engine::NetworkReachability::ViaCarrier: {
            auto v = CallActivity("GetSignalStrength");
            if (const auto* f = std::get_if<float>(&v))
                return *f;
            if (const auto* n = std::get_if<std::int32_t>(&v))
                return static_cast<float>(*n);
            return -1.0f;
        }
    }
    return -1.0f;
}

// Failures are caught here, so a caller gets the text "error" where the other activity calls let
// the exception through.
std::string AndriodSDKParent::GetCpuInfo() {
    try {
        return CallActivityText("GetCpuInfo");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("GetCpuInfo failed: ") + e.what());
        return "error";
    }
}

std::string AndriodSDKParent::CallStringMethod(const std::string& className,
                                               const std::string& methodName,
                                               const std::string& json) {
    return CallActivityText("callStringMethod", {className, methodName, json});
}

void AndriodSDKParent::CopyTextToClipboard(const std::string& text) {
    CallActivity("CopyTextToClipboard", {text});
}

std::string AndriodSDKParent::GetNotchInfoStr() {
    return CallActivityText("GetNotchInfoStr");
}

void AndriodSDKParent::Pay(const std::string& payData) {
    (void)payData;
    engine::Log::Warning("this edition has no pay SDK; the payment fails");
    // The hold is lowered before the failure is reported, so code run by the report already finds
    // heartbeat timeouts active again. It is lowered even when there is no helper to tell.
    TcpGameClientForLua::SetPaymentHoldOfIns(false);
    if (SDKHelper* helper = SDKHelper::instance())
        helper->PayFaild(PAY_NOT_SUPPORTED);
}

// --- folders ---

void AndriodSDKParent::SetDeviceRoot(std::string root) {
    // The cached folder list is not cleared here, so the root has to be set before the first
    // lookup, or be followed by ResetForTests.
    TheFolders().deviceRoot = std::move(root);
}

// Keeps deviceRoot and drops only the derived values. References obtained earlier from
// persistentDataPaths or bundleName no longer point at live data after this.
void AndriodSDKParent::ResetForTests() {
    auto& f = TheFolders();
    f.paths.reset();
    f.bundleName.reset();
}

// Tries a real write, because a folder can exist and still refuse files. The random name keeps the
// probe from overwriting a file already there.
bool AndriodSDKParent::IsDirectoryWritable(const std::string& path) {
    std::random_device random;
    std::string name = ".write-test-" + std::to_string(random()) + std::to_string(random());
    fs::path file = fs::path(path) / name;
    {
        // The inner block closes the stream before the file is removed.
        std::ofstream out(file, std::ios::binary);
        if (!out)
            return false;
        out << "w";
        // Output is buffered, so a full or read-only disk may show up only at the flush.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    // The probe must also be deletable: a removal that fails or finds no file counts as not
    // writable.
    return fs::remove(file, ec) && !ec;
}

// Returns the joined path only if it is a writable folder. At most the last component is created:
// "/data/data/<package>/files" is made when "/data/data/<package>" exists, and is refused
// otherwise.
std::optional<std::string> AndriodSDKParent::GetPersistentDataPath(
    const std::vector<std::string>& components) {
    std::string path = TheFolders().deviceRoot;
    for (const auto& c : components)
        path += "/" + c;
    try {
        fs::path folder(path);
        // These filesystem calls throw on errors such as denied access; the handler below turns
        // that into "no folder", so the caller can try its next candidate.
        if (!fs::is_directory(folder.parent_path()))
            return std::nullopt;
        if (!fs::exists(folder)) {
            luabind::DebugLog::Log("creating directory: " + path);
            fs::create_directory(folder);
        }
        if (!fs::is_directory(folder) || !IsDirectoryWritable(path)) {
            engine::Log::Warning("persistent data path not writable: " + path);
            return std::nullopt;
        }
        return path;
    } catch (const std::exception& e) {
        engine::Log::Warning("persistent data path refused: " + path + ": " + e.what());
        return std::nullopt;
    }
}

std::optional<std::string> AndriodSDKParent::InternalFolder() {
    // In the editor, or when not playing, the device folders are not probed and the engine's own
    // path is used.
    if (engine::Application::isEditor() || !engine::Application::isPlaying()) {
        const std::string& own = engine::Application::persistentDataPath();
        return own.empty() ? std::nullopt : std::optional<std::string>(own);
    }
    const std::string& package = bundleName();
    // Without a package name the components would join into a path that belongs to no app.
    if (package.empty())
        return std::nullopt;
    if (auto p = GetPersistentDataPath(
            {"storage", "emulated", "0", "Android", "data", package, "files"}))
        return p;
    return GetPersistentDataPath({"data", "data", package, "files"});
}

std::optional<std::string> AndriodSDKParent::ExternalFolder() {
    if (engine::Application::isEditor() || !engine::Application::isPlaying())
        return std::nullopt;
    // Order is preference: the first candidate that exists or can be created, and is writable,
    // wins.
    for (const auto& candidate : std::vector<std::vector<std::string>>{
             {"storage", "sdcard0"}, {"storage", "sdcard1"}, {"mnt", "sdcard"}})
        if (auto p = GetPersistentDataPath(candidate))
            return p;
    return std::nullopt;
}

// Built once and kept until ResetForTests. The order matters: persistentDataPath takes the first
// entry, and GetPersistentFile searches from the front.
const std::vector<std::string>& AndriodSDKParent::persistentDataPaths() {
    auto& f = TheFolders();
    if (!f.paths) {
        std::vector<std::string> paths;
        if (auto internal = InternalFolder())
            paths.push_back(*internal);
        if (auto external = ExternalFolder())
            paths.push_back(*external);
        const std::string& own = engine::Application::persistentDataPath();
        // The engine's own path comes last as a fallback and is not added twice. In the editor
        // InternalFolder already returns it, so the list has one entry.
        if (!own.empty() && std::find(paths.begin(), paths.end(), own) == paths.end())
            paths.push_back(own);
        f.paths = std::move(paths);
    }
    return *f.paths;
}

std::optional<std::string> AndriodSDKParent::persistentDataPath() {
    const auto& paths = persistentDataPaths();
    if (paths.empty())
        return std::nullopt;
    return paths.front();
}

// When several folders hold the same relative path, the copy in the earliest one is returned. An
// empty path is refused, since it names no file.
std::optional<std::string> AndriodSDKParent::GetPersistentFile(const std::string& relativePath) {
    if (relativePath.empty())
        return std::nullopt;
    for (const auto& folder : persistentDataPaths())
        if (FileExists(folder, relativePath))
            return Core::PathJoin::UnderRoot(folder, relativePath);
    return std::nullopt;
}

bool AndriodSDKParent::FileExists(const std::string& folder, const std::string& relativePath) {
    // The error_code overloads report a folder that cannot be read as absent instead of throwing,
    // so the search moves on to the next folder.
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    auto file = Core::PathJoin::UnderRoot(folder, relativePath);
    return file && fs::exists(*file, ec);
}

// Only a non-empty name is cached. A failed call is logged and answered with an empty name, so a
// lookup made before the activity exists does not block a later one.
const std::string& AndriodSDKParent::bundleName() {
    auto& f = TheFolders();
    if (!f.bundleName) {
        std::string name;
        try {
            auto& side = engine::INativeSide::Current();
            if (auto activity = side.CurrentActivity()) {
                auto context = side.Call(*activity, "getApplicationContext", {});
                if (const auto* object = std::get_if<engine::NativeObject>(&context))
                    name = TextOf(side.Call(*object, "getPackageName", {}));
            }
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("package name not available: ") + e.what());
        }
        if (name.empty())
            return EmptyName();  // asked again next time
        f.bundleName = name;
    }
    return *f.bundleName;
}
