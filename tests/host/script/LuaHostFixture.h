#pragma once
// A fixture for Lua host tests: a player on temporary folders, scripts served from a
// temporary folder through the folder-backed script source, the script debug log on, and a
// clean event hub. Scripts record what ran through print, which reaches the engine log.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/script/EventManager.h"
#include "host/script/FolderScriptSource.h"
#include "host/script/LuaClientSLV.h"
#include "luabind/DebugLog.h"
#include "luabind/ScriptReader.h"
#include "luabind/State.h"
#include "tests/host/PlayerFixture.h"

class LuaHostTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        luabind::DebugLog::SetEnabled(true);
        luabind::ScriptReader::Install(nullptr);
        source = std::make_shared<Core::FolderScriptSource>(dir.str() + "/scripts");
        Core::IScriptSource::Install(source);
        Core::Manager::EventManager::Quit();
    }

    void TearDown() override {
        player.reset();  // destroys every object, the Lua host with them
        Core::Manager::EventManager::Quit();
        Core::IScriptSource::Install(nullptr);
        luabind::ScriptReader::Install(nullptr);
        PlayerFixture::TearDown();
    }

    void Script(const std::string& name, const std::string& code) {
        dir.Write("scripts/" + name, code);
    }
    // Entry files that do nothing, for tests about something else.
    void QuietEntry(const std::string& mainBody = "") {
        Script("Common/Global.lua", "");
        Script("Main.lua", mainBody);
    }

    // Adds a Lua host on a new object; it wakes (and runs the scripts) inside the call.
    LuaClientSLV* StartHost(const std::string& objectName = "LuaHost") {
        auto* go = engine::GameObject::Create(objectName);
        engine::Object::DontDestroyOnLoad(go);
        return go->AddComponent<LuaClientSLV>();
    }

    static luabind::State& Lua() {
        LuaClientSLV* host = LuaClientSLV::Instance();
        EXPECT_NE(host, nullptr);
        return *host->state();
    }
    static void Run(const std::string& code) {
        ASSERT_TRUE(Lua().DoString(code, "=test")) << LastError();
    }
    template <class T>
    static std::optional<T> Global(const std::string& name) {
        return Lua().Get<T>(name);
    }

    // The plain log lines (print) that begin with "@", in order: what the scripts recorded.
    static std::vector<std::string> Printed() {
        std::vector<std::string> out;
        for (const auto& m : engine::Log::Captured())
            if (m.kind == engine::LogKind::Log && m.text.starts_with("@"))
                out.push_back(m.text);
        return out;
    }
    static std::size_t Logged(engine::LogKind kind, std::string_view fragment) {
        return engine::Log::CountCaptured(kind, fragment);
    }
    static std::string LastError() {
        auto messages = engine::Log::Captured();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->kind == engine::LogKind::Error)
                return it->text;
        return "";
    }

    std::shared_ptr<Core::FolderScriptSource> source;
};
