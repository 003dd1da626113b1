/*
 * Starts the script state, runs the entry script and takes both down again. Awake claims the
 * current-host slot, builds the state and walks through the virtual steps, ending in StartMain;
 * OnLevelLoaded then passes scene loads to the function StartMain kept. Scripts run during these
 * steps and may tear the host down, so luaState_ is tested again after them. Destruction and
 * application quit both go through RunTearDown.
 */
#include "luabind/ScriptHost.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "luabind/EngineTypes.h"
#include "luabind/LoopBehaviour.h"
#include "luabind/ScriptReader.h"
#include "luabind/State.h"

namespace luabind {

namespace {
engine::Handle<ScriptHost> g_current;
}  // namespace

ScriptHost* ScriptHost::Current() {
    return g_current.get();
}

ScriptHost::~ScriptHost() = default;

LoopBehaviour* ScriptHost::loop() const {
    return loop_.get();
}

bool ScriptHost::IsCurrent() const {
    return g_current.get() == this;
}

HostSettings ScriptHost::Settings() const {
    return {};
}

std::shared_ptr<ScriptReader> ScriptHost::InitLoader() {
    auto reader = std::make_shared<ScriptReader>();
    HostSettings settings = Settings();
    // The reader searches in this order, so a game script hides one of the same name in toluaDir.
    for (const std::string& folder : {settings.luaDir, settings.toluaDir})
        if (!folder.empty())
            reader->AddFolder(folder);
    return reader;
}

void ScriptHost::LoadLuaFiles() {
    OnLoadFinished();
}

void ScriptHost::OpenLibs() {
    HostSettings settings = Settings();
    luaState_->OpenLibraries(
        {.socket = settings.openLuaSocket, .remoteDebugger = settings.openZbsDebugger});
}

void ScriptHost::CallMain() {
    if (luaState_ && luaState_->HasFunction("Main"))
        luaState_->Call("Main");
}

void ScriptHost::StartMain() {
    if (!luaState_)
        return;
    luaState_->DoFile("Main.lua");
    // Main.lua may have torn the host down, which leaves luaState_ null.
    if (luaState_ && luaState_->HasFunction("OnLevelWasLoaded"))
        levelLoaded_ = luaState_->GetFunction("OnLevelWasLoaded");
    CallMain();
}

void ScriptHost::Bind() {
    RegisterEngineTypes(*luaState_);
}

void ScriptHost::OnLoadFinished() {
    if (!luaState_)
        return;
    if (engine::GameObject* go = gameObject()) {
        if (auto* loop = go->AddComponent<LoopBehaviour>()) {
            loop->Attach(*luaState_);
            loop_ = loop;
        }
    }
    StartMain();
}

void ScriptHost::Awake() {
    if (ScriptHost* other = Current(); other && other != this) {
        engine::Log::Error("A script host is running already; the new one removes itself");
        // No state was made, so the base TearDown returns early for this component and leaves the
        // running host alone.
        Destroy(this);
        return;
    }
    g_current = this;
    if (auto reader = InitLoader())
        ScriptReader::Install(std::move(reader));
    try {
        luaState_ = std::make_unique<State>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cannot start the script state: ") + e.what());
        // Frees the slot so a later host can start.
        g_current.reset();
        return;
    }
    OpenLibs();
    luaState_->ResetStack();
    try {
        Bind();
    } catch (const std::exception& e) {
        // A registration mistake: the scripts still run, without the failed classes.
        engine::Log::Exception(std::string("Script bindings failed: ") + e.what());
    }
    LoadLuaFiles();
    // The scripts may have cleared the game while they started.
    if (luaState_ && IsCurrent()) {
        // The listener holds a handle instead of this, and looks the host up on each scene load.
        engine::Handle<ScriptHost> self(this);
        sceneListener_ =
            engine::SceneManager::AddSceneLoadedListener([self](const std::string& levelName) {
                if (ScriptHost* host = self.get())
                    host->OnLevelLoaded(levelName);
            });
    }
}

void ScriptHost::OnLevelLoaded(const std::string& levelName) {
    if (luaState_ && levelLoaded_)
        levelLoaded_.Call(levelName);
}

void ScriptHost::DestroyLoop() {
    LoopBehaviour* loop = loop_.get();
    loop_.reset();
    if (!loop)
        return;
    // Stopping comes first because a component already pending destruction is not destroyed here
    // and could still get frames.
    loop->Stop();
    if (!loop->IsPendingDestroy())
        DestroyImmediate(loop);
}

void ScriptHost::TearDown() {
    if (!luaState_)
        return;
    if (sceneListener_ != 0) {
        engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
        sceneListener_ = 0;
    }
    // The scripts' quit function needs a live state, so the references, the loop and the state go
    // after it.
    if (luaState_->HasFunction("OnApplicationQuit"))
        luaState_->Call("OnApplicationQuit");
    levelLoaded_.Dispose();
    levelLoaded_ = Function();
    DestroyLoop();
    luaState_.reset();
    if (IsCurrent())
        g_current.reset();
}

void ScriptHost::RunTearDown() {
    // Blocks a nested call, such as a script destroying the host from OnApplicationQuit. A later
    // call reaches TearDown again, where the base returns because the state is gone; overrides
    // must allow for that.
    if (tearingDown_)
        return;
    tearingDown_ = true;
    TearDown();
    tearingDown_ = false;
}

void ScriptHost::OnDestroy() {
    RunTearDown();
}

void ScriptHost::OnApplicationQuit() {
    RunTearDown();
}

}  // namespace luabind
