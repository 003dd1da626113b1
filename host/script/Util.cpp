#include "host/script/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/GC.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "host/core/Base64.h"
#include "host/core/DateFormat.h"
#include "host/core/HostLinks.h"
#include "host/core/Md5.h"
#include "host/core/NumberText.h"
#include "host/core/UnicodeText.h"
#include "host/script/AppConst.h"
#include "host/script/EncryptUtil.h"
#include "host/script/LuaClientSLV.h"
#include "host/script/MathUtil.h"
#include "host/script/OSUtil.h"
#include "host/script/ScriptFileAccess.h"
#include "toolkit/UIEventListener.h"

using Core::Utilities::MathUtil;

std::vector<std::string> Util::luaPaths;

namespace {

bool Alive(const engine::Object* o) {
    return o && o->IsAlive();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
}

}  // namespace

std::int32_t Util::Int(const luabind::Variant& value) {
    return MathUtil::ToInt32(value, "Util.Int");
}

float Util::Float(const luabind::Variant& value) {
    return MathUtil::ToFloat2(value, "Util.Float");
}

std::int64_t Util::Long(const luabind::Variant& value) {
    using Kind = luabind::Variant::Kind;
    std::string text;
    switch (value.kind()) {
        case Kind::Text:
            text = value.AsText();
            break;
        case Kind::Integer:
            text = std::to_string(value.AsInteger());
            break;
        case Kind::Double: {
            double d = value.AsDouble();
            if (!std::isfinite(d) || d != std::floor(d))
                throw std::invalid_argument("Util.Long: the number has no hexadecimal text");
            text = std::to_string(static_cast<std::int64_t>(d));
            break;
        }
        default:
            throw std::invalid_argument("Util.Long: cannot convert a value of kind " +
                                        value.TypeName());
    }
    auto parsed = Core::NumberText::ParseHex64(text);
    if (!parsed)
        throw std::invalid_argument("Util.Long: '" + text + "' is not a hexadecimal int64");
    return *parsed;
}

int Util::Random(int min, int max) {
    return engine::Random::Range(min, max);
}

float Util::Random(float min, float max) {
    return MathUtil::Random(min, max);
}

std::string Util::Uid(const std::string& text) {
    std::size_t at = text.rfind('_');
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::int64_t Util::GetTime() {
    return engine::Clock::UtcMillis();
}

std::string Util::GetCurrTime() {
    auto now = Core::DateFormat::FromMillis(engine::Clock::LocalMillis());
    return now ? Core::DateFormat::Format(*now, "HH:mm:ss.fff") : std::string();
}

std::string Util::Encode(const std::string& text) {
    return Core::Base64::Encode(text);
}

std::string Util::Decode(const std::string& text) {
    auto bytes = Core::Base64::Decode(text);
    if (!bytes)
        throw std::invalid_argument("Util.Decode: the text is not Base64");
    return Core::UnicodeText::ReplaceMalformed(*bytes);
}

bool Util::IsNumeric(const std::string& text) {
    return Core::UnicodeText::IsAllNumbers(text);
}

bool Util::IsNumber(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Util::HashToMD5Hex(const std::string& text) {
    return Core::Md5::HexLower(text);
}

std::string Util::md5(const std::string& text) {
    return Core::Md5::HexLower(text);
}

std::string Util::Md5Sum(const std::string& text) {
    std::string hex = Core::Md5::HexLower(Core::UnicodeText::ToAscii(text));
    for (char& c : hex)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return hex;
}

std::string Util::md5file(const std::string& path) {
    return Core::Utilities::EncryptUtil::md5file(path);
}

std::string Util::GetFileText(const std::string& path) {
    try {
        std::string bytes = Core::ScriptFileAccess::ReadAll(path);
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.erase(0, 3);
        return Core::UnicodeText::ReplaceMalformed(bytes);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetFileText() fail, error:") + e.what());
    }
}

void Util::CallMethod(const std::string& module, const std::string& func,
                      const luabind::Variant& args) {
    std::string name = module + "." + func;
    ReplaceAll(name, "(Clone)", "");
    LuaClientSLV::CallLuaFunction(name, args);
}

engine::Component* Util::Get(engine::Transform* on, std::string_view typeName) {
    return Alive(on) ? on->GetComponent(typeName) : nullptr;
}

engine::GameObject* Util::Child(engine::Transform* on, std::string_view path) {
    if (!Alive(on))
        return nullptr;
    engine::Transform* found = on->Find(path);
    return found ? found->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::Transform* on, std::string_view path) {
    if (!Alive(on) || !on->parent())
        return nullptr;
    return Child(on->parent(), path);
}

void Util::ClearChild(engine::Transform* transform) {
    if (!Alive(transform))
        return;
    for (std::size_t i = transform->childCount(); i-- > 0;)
        if (engine::Transform* child = transform->GetChild(i))
            engine::Object::Destroy(child->gameObject());
}

void Util::SetPos(engine::Transform* t, const engine::Vector3& position) {
    if (Alive(t))
        t->SetPosition(position);
}

void Util::SetPos(engine::Transform* t, engine::Transform* from, float x, float y, float z) {
    if (Alive(t) && Alive(from))
        t->SetPosition(from->position() + engine::Vector3{x, y, z});
}

void Util::SetLocalPos(engine::Transform* t, const engine::Vector3& position) {
    if (Alive(t))
        t->SetLocalPosition(position);
}

void Util::SetRotation(engine::Transform* t, float x, float y, float z) {
    if (Alive(t))
        t->SetRotation(engine::Quaternion::Euler(x, y, z));
}

void Util::SetLocalRotation(engine::Transform* t, float x, float y, float z) {
    if (Alive(t))
        t->SetLocalRotation(engine::Quaternion::Euler(x, y, z));
}

void Util::SetLocalScale(engine::Transform* t, float x, float y, float z) {
    if (Alive(t))
        t->SetLocalScale({x, y, z});
}

void Util::Translate(engine::Transform* t, float x, float y, float z) {
    if (Alive(t))
        t->Translate({x, y, z});
}

void Util::RecursiveSetLayer(engine::GameObject* go, int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("Util.RecursiveSetLayer: layer " + std::to_string(layer) +
                                    " is outside 0 to 31");
    if (!Alive(go))
        return;
    std::vector<engine::Transform*> pending{go->transform()};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        t->gameObject()->SetLayer(layer);
        for (std::size_t i = 0; i < t->childCount(); ++i)
            pending.push_back(t->GetChild(i));
    }
}

engine::Component* Util::FindForSubName(const std::vector<engine::Component*>& components,
                                        std::string_view text) {
    engine::Component* found = nullptr;
    for (engine::Component* c : components)
        if (Alive(c) && c->gameObject()->name().find(text) != std::string::npos)
            found = c;
    return found;
}

void Util::AddClick(engine::GameObject* go, std::function<void()> onClick) {
    if (!Alive(go) || !onClick)
        return;
    toolkit::UIEventListener* listener = toolkit::UIEventListener::Get(go);
    listener->onClick.Add([onClick = std::move(onClick)](engine::GameObject*) { onClick(); });
}

engine::Component* Util::AddComponent(engine::GameObject* go, const std::string& assembly,
                                      const std::string& className) {
    const engine::ComponentClass* cls = engine::ComponentRegistry::Find(assembly, className);
    if (!cls)
        throw std::invalid_argument("Util.AddComponent: no component class " + assembly + "." +
                                    className);
    if (!Alive(go))
        return nullptr;
    return go->AddComponent(*cls);
}

engine::Object* Util::LoadAsset(engine::AssetBundle* bundle, const std::string& name) {
    if (!bundle)
        return nullptr;
    return bundle->LoadAsset<engine::ObjectTemplate>(name);
}

engine::Object* Util::LoadTemplate(const std::string& name) {
    return engine::Resources::Load<engine::ObjectTemplate>(name);
}

std::string Util::DataPath() {
    using engine::Application;
    using engine::RuntimePlatform;
    const std::string product = Lower(AppConst::AppName);
    switch (Application::platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer:
            return Application::persistentDataPath() + "/" + product + "/";
        case RuntimePlatform::WindowsPlayer:
            return Application::streamingAssetsPath() + "/";
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::WindowsEditor:
            return Application::dataPath() + "/StreamingAssets/";
        case RuntimePlatform::LinuxPlayer:
            // A Linux player has no "c:" drive: its files live under the persistent folder.
            return Application::persistentDataPath() + "/" + product + "/";
        default:
            return "c:/" + product + "/";
    }
}

std::string Util::AppContentPath() {
    using engine::Application;
    switch (Application::platform()) {
        case engine::RuntimePlatform::Android:
            return "jar:file://" + Application::dataPath() + "!/assets/";
        case engine::RuntimePlatform::IPhonePlayer:
            return Application::dataPath() + "/Raw/";
        default:
            return Application::dataPath() + "/StreamingAssets/";
    }
}

std::string Util::LuaPath(const std::string& name) {
    std::string path = name;
    if (path.size() >= 4 && Lower(std::string_view(path).substr(path.size() - 4)) == ".lua")
        path.resize(path.size() - 4);
    std::replace(path.begin(), path.end(), '.', '/');
    return engine::Application::dataPath() + "/Resources/" + path + ".lua";
}

std::string Util::SearchLuaPath(const std::string& file) {
    std::string candidate = file;
    for (const std::string& folder : luaPaths) {
        candidate = folder + file;
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec))
            return candidate;
    }
    return candidate;
}

void Util::AddLuaPath(const std::string& folder) {
    if (std::find(luaPaths.begin(), luaPaths.end(), folder) != luaPaths.end())
        return;
    luaPaths.push_back(!folder.empty() && folder.back() == '/' ? folder : folder + "/");
}

void Util::RemoveLuaPath(const std::string& folder) {
    auto it = std::find(luaPaths.begin(), luaPaths.end(), folder);
    if (it != luaPaths.end())
        luaPaths.erase(it);
}

int Util::GetPlatForm() {
    return static_cast<int>(engine::Application::platform());
}

bool Util::isApplePlatform() {
    auto p = engine::Application::platform();
    return p == engine::RuntimePlatform::IPhonePlayer || p == engine::RuntimePlatform::OSXEditor ||
           p == engine::RuntimePlatform::OSXPlayer;
}

bool Util::NetAvailable() {
    return Core::Utilities::OSUtil::NetAvailable();
}

bool Util::IsWifi() {
    return Core::Utilities::OSUtil::IsWifi();
}

void Util::ClearMemory() {
    engine::Resources::UnloadUnusedAssets();
    engine::GC::Collect();
}

void Util::ClearCache() {
    if (auto& clear = Core::HostLinks::Get().clearCache)
        clear();
}

bool Util::isLogin() {
    return engine::SceneManager::loadedLevelName() == "login";
}

bool Util::isMain() {
    return engine::SceneManager::loadedLevelName() == "main";
}

bool Util::isFight() {
    return engine::SceneManager::loadedLevelName() == "fight";
}

int Util::CheckEditorFiles() {
    if (!engine::Application::isEditor())
        return 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    auto missingOrEmpty = [&ec](const fs::path& folder) {
        return !fs::is_directory(folder, ec) || fs::is_empty(folder, ec);
    };
    fs::path streaming = engine::Application::dataPath() + "/StreamingAssets/";
    if (missingOrEmpty(streaming) || !fs::exists(streaming / "files.txt", ec))
        return -1;
    if (missingOrEmpty(AppConst::LuaWrapPath()))
        return -2;
    return 0;
}
