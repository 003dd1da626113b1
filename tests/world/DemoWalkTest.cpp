// The demo's scripts walk on the demo map: the map is packed from its text grid into the
// application folder's "Terrains", the default map source reads it there, and Main.lua
// logs the path text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/host/script/LuaHostFixture.h"
#include "tests/world/TerrainFixture.h"
#include "tools/pack/MapCommand.h"
#include "world/WorldBindings.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DemoWalkTest : public LuaHostTest {
protected:
    void TearDown() override {
        LuaHostTest::TearDown();
        world_test::ResetWorld();
    }
};

TEST_F(DemoWalkTest, MainLogsThePathAroundTheWall) {
    const std::string demo = SOLVANE_DEMO_DIR;
    std::ostringstream out, err;
    ASSERT_EQ(Solvane::Pack::RunMapCommand(
                  {demo + "/Maps/demo.txt", dir.str() + "/app/Terrains", "demo"}, out, err),
              Solvane::Pack::kExitOk)
        << err.str();
    Script("Common/Global.lua", ReadText(demo + "/Lua/Common/Global.lua"));
    Script("Main.lua", ReadText(demo + "/Lua/Main.lua"));
    Script("Version.lua", ReadText(demo + "/Lua/Version.lua"));
    world_test::ResetWorld();
    Solvane::Scene::MapFileSource::Install(nullptr);  // the default source
    Solvane::Scene::WorldBindings::Register();
    StartHost();

    auto& terrain = Solvane::Scene::MapTerrain::GetInstance();
    ASSERT_NE(terrain.grid(), nullptr);
    const std::string path = terrain.FindPath({2, 0, 3}, {9, 0, 3});
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(Logged(engine::LogKind::Warning, "Main: demo walk path " + path), 1u) << path;
}

}  // namespace
