#pragma once
// A Lua host with the networking classes registered, a test game server on loopback whose
// address the scripts read from the globals SERVER_HOST and SERVER_PORT, and pumps that run
// the connections' timers and the event hub without moving the stepped clock.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/core/Threader.h"
#include "host/core/TickManager.h"
#include "host/script/EventManager.h"
#include "net/NetBindings.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "tests/host/script/LuaHostFixture.h"
#include "tools/gameserver/GameServer.h"

class ScriptNetTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        clock->Advance(1000.0);  // away from 0, which means "no heartbeat reply yet"
        Solvane::Net::RegisterNetBindings();
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        if (auto facade = TcpGameClientForLua::ins())
            facade->Clear();
        TcpGameClientForLua::SetIns(nullptr);
        Solvane::Net::TcpGameClient::GetIns().Clear();
        Solvane::Net::TcpGameClient::GetIns().dotCutNet = false;
        server.Stop();
        Core::Threader::Clear();
        LuaHostTest::TearDown();
    }

    // Starts the Lua host with a Main.lua that knows the server's address.
    void StartWith(const std::string& mainBody) {
        Script("Common/Global.lua", "SERVER_HOST = '" + server.host() +
                                        "'\nSERVER_PORT = " + std::to_string(server.port()) + "\n");
        Script("Main.lua", mainBody);
        StartHost();
    }

    // Runs the connections' timers and the event hub until done() holds; false after 10 s.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Solvane::Utils::TickManager::GetIns().Update(0.02f);
            Core::Manager::EventManager::instance()->Update();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static void PumpFor(std::chrono::milliseconds time) {
        PumpUntil([] { return false; }, time);
    }
    static bool PumpUntilPrinted(std::size_t n) {
        return PumpUntil([n] { return Printed().size() >= n; });
    }

    Solvane::Tools::GameServer server;
};
