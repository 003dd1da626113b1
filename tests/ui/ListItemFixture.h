#pragma once
// An interface with a 2D event camera (tests/toolkit/UIFixture.h) and a Lua state with the
// engine types and the interface families registered, for the list items.

#include <memory>
#include <string>

#include "assets/AssetBindings.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/toolkit/UIFixture.h"
#include "tests/ui/InterfaceLua.h"
#include "ui/UiBindings.h"

namespace ui_testing {

class ListItemFixture : public toolkit_testing::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        lua = MakeInterfaceLua();
    }
    void TearDown() override {
        lua.reset();
        UIFixture::TearDown();
    }
    void Run(const std::string& code) {
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }
    static std::size_t Logged(engine::LogKind kind, std::string_view fragment) {
        return engine::Log::CountCaptured(kind, fragment);
    }

    std::unique_ptr<luabind::State> lua;
};

}  // namespace ui_testing
