#pragma once
// The base of the component that owns the process's script state.
//
// When it wakes (inside the call that adds it) it runs, in order: becomes the current host;
// installs the script reader InitLoader gives; creates the state; OpenLibs; resets the stack;
// Bind; LoadLuaFiles, which goes straight on to OnLoadFinished: adds the per-frame loop
// component and runs StartMain, which runs "Main.lua", keeps the scripts' global
// OnLevelWasLoaded and calls CallMain. Finally it hooks the engine's scene-loaded event, so
// each level load reaches OnLevelWasLoaded(levelName).
//
// Teardown (when the component is destroyed, and when the application quits) runs once:
// unhooks the scene-loaded event, calls the scripts' global OnApplicationQuit, drops the
// level-loaded function and the loop, disposes the state and clears the current host. A state
// disposed from inside one of its own calls is closed when the outermost call returns.
//
// Only one host runs at a time: a host that wakes while another is current logs an error and
// removes itself without making a state. Derived hosts override the steps (virtual, in the
// slot order above) and Settings.

#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "luabind/Ref.h"

namespace luabind {

class LoopBehaviour;
class ScriptReader;
class State;

// The binding layer's settings; the host gives its program's values.
struct HostSettings {
    std::string luaDir;    // the game's scripts, for the default reader
    std::string toluaDir;  // the binding layer's own scripts, for the default reader
    std::string osDir;     // the platform folder name
    std::string luaResDir;
    std::string zbsDir;  // the remote debugger's folder
    bool openLuaSocket = true;
    bool openZbsDebugger = false;  // accepted; there is no remote debugger
};

class ScriptHost : public engine::MonoBehaviour {
public:
    // The running host, or null.
    static ScriptHost* Current();

    // The state while the host runs (null before it wakes and after teardown).
    State* state() const { return luaState_.get(); }
    LoopBehaviour* loop() const;

    ~ScriptHost() override;

protected:
    virtual HostSettings Settings() const;

    // The steps, in slot order.
    // The reader to install; the base reads from Settings().luaDir and toluaDir.
    virtual std::shared_ptr<ScriptReader> InitLoader();
    // Goes straight on to OnLoadFinished.
    virtual void LoadLuaFiles();
    // Preloads pb, struct, lpeg and (when Settings().openLuaSocket) socket.
    virtual void OpenLibs();
    // Calls the global Main with no argument, when it exists.
    virtual void CallMain();
    // Runs "Main.lua", keeps OnLevelWasLoaded and calls CallMain.
    virtual void StartMain();
    // Registers the engine types.
    virtual void Bind();
    // Adds the loop component and runs StartMain.
    virtual void OnLoadFinished();
    // The base teardown (see the header comment); derived hosts run their steps first.
    virtual void TearDown();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // True while this component is the current host.
    bool IsCurrent() const;
    // Destroys the loop component at once (or stops it when it is being destroyed already).
    void DestroyLoop();

private:
    void OnLevelLoaded(const std::string& levelName);
    void RunTearDown();  // once, also when teardown is asked again from inside it

    std::unique_ptr<State> luaState_;
    engine::Handle<LoopBehaviour> loop_;
    Function levelLoaded_;
    int sceneListener_ = 0;
    bool tearingDown_ = false;
};

}  // namespace luabind
