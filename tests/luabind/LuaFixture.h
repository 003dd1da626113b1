#pragma once
// A fresh script state per test, with a folder-backed script reader and a clean engine log.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "luabind/Luabind.h"
#include "tests/support/TempDir.h"

namespace luabind_test {

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        luabind::DebugLog::SetEnabled(true);
        reader_ = std::make_shared<luabind::ScriptReader>();
        reader_->AddFolder(scripts_.str());
        luabind::ScriptReader::Install(reader_);
        state_ = std::make_unique<luabind::State>();
        state_->OpenLibraries();
        state_->Preload(luabind::Module::Cjson);
        state_->Preload(luabind::Module::CjsonSafe);
    }
    void TearDown() override {
        state_.reset();
        luabind::ScriptReader::Install(nullptr);
    }

    luabind::State& state() { return *state_; }

    // Runs a chunk and expects it to succeed.
    void Run(const std::string& code) {
        ASSERT_TRUE(state_->DoString(code, "=test")) << LastError();
    }
    // Runs a chunk that must fail and answers the logged error text.
    std::string RunFailing(const std::string& code) {
        engine::Log::ClearCapture();
        EXPECT_FALSE(state_->DoString(code, "=test"));
        return LastError();
    }
    template <class T>
    std::optional<T> Global(const std::string& name) {
        return state_->Get<T>(name);
    }
    static std::string LastError() {
        auto messages = engine::Log::Captured();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->kind == engine::LogKind::Error)
                return it->text;
        return "";
    }
    static std::size_t Errors() {
        std::size_t n = 0;
        for (const auto& m : engine::Log::Captured())
            if (m.kind == engine::LogKind::Error)
                ++n;
        return n;
    }

    testing_support::TempDir scripts_;
    std::shared_ptr<luabind::ScriptReader> reader_;
    std::unique_ptr<luabind::State> state_;
};

}  // namespace luabind_test
