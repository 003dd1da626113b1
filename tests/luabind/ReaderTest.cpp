// The script reader behind require, dofile, loadfile and entry files; no other way to load
// code from files.

#include "tests/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Serves scripts from memory, as the host's bundle-backed reader does.
class MemoryReader : public luabind::ScriptReader {
public:
    std::map<std::string, std::string> files;
    // Names in the order they were requested. Misses are recorded too, because the push comes
    // before the lookup.
    std::vector<std::string> asked;
    std::optional<std::string> Read(const std::string& fileName) override {
        asked.push_back(fileName);
        auto it = files.find(fileName);
        // An unknown name gives nullopt, which stays distinct from a file that exists but is
        // empty.
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
};

using ReaderTest = LuaTest;

TEST_F(ReaderTest, RequireReadsModulesThroughTheReader) {
    // The module counts its own executions in the global `loads`. Requiring it twice must return
    // the same table and leave `loads` at 1, so the second call has to come from the cache and not
    // from another run of the file.
    scripts_.Write("util/strings.lua",
                   "loads = (loads or 0) + 1\nlocal M = {}\nfunction M.Up(s) return s:upper() end\n"
                   "return M\n");
    Run(R"(
        local s = require 'util.strings'
        assert(s.Up('ab') == 'AB')
        assert(require('util.strings') == s and loads == 1)
    )");
    // The message must give both the dotted module name and the path it was turned into, so a
    // script author can see which file was looked for.
    std::string error = RunFailing("require 'util.missing'");
    EXPECT_NE(error.find("module 'util.missing' not found"), std::string::npos) << error;
    EXPECT_NE(error.find("no file 'util/missing.lua' in the script reader"), std::string::npos);
}

TEST_F(ReaderTest, ChunksAreNamedAfterTheirFiles) {
    // error() stands on the third line of this text, which is where the ":3:" in the expected
    // message and traceback comes from. Adding or removing a line above it changes both.
    scripts_.Write("game/broken.lua",
                   "local M = {}\nfunction M.Fail()\n  error('broken here')\nend\n"
                   "return M\n");
    engine::Log::ClearCapture();
    EXPECT_FALSE(state().DoString("require('game.broken').Fail()", "=test"));
    auto captured = engine::Log::Captured();
    ASSERT_FALSE(captured.empty());
    EXPECT_NE(captured.back().text.find("game/broken.lua:3: broken here"), std::string::npos);
    EXPECT_NE(captured.back().stack.find("game/broken.lua:3: in function 'Fail'"),
              std::string::npos)
        << captured.back().stack;
    // Here the file is found but doesn't parse, which must be reported as a loading error and not
    // as "not found".
    scripts_.Write("bad.lua", "this is not lua");
    EXPECT_NE(RunFailing("require 'bad'").find("error loading module 'bad' from file 'bad.lua'"),
              std::string::npos);
}

// The file really exists on disk and would set the global `evil`. Every standard route to it is
// tried, including package.path and package.cpath pointed at its folder, and the final check that
// `evil` is nil shows that none of them ran it.
TEST_F(ReaderTest, FilesOutsideTheReaderCannotBeLoaded) {
    testing_support::TempDir outside;
    std::string path = outside.Write("evil.lua", "evil = true; return {}");
    state().Set("outsideDir", outside.str());
    state().Set("outsidePath", path);
    Run(R"(
        package.path = outsideDir .. '/?.lua'
        package.cpath = outsideDir .. '/?.so'
        assert(not pcall(require, 'evil'))
        local f, err = loadfile(outsidePath)
        assert(f == nil and err:find('cannot open'))
        assert(not pcall(dofile, outsidePath))
        assert(package.loadlib(outsidePath, 'luaopen_x') == nil)
        assert(#package.loaders == 2)
        assert(evil == nil)
    )");
    // Names that would leave the reader's folder are refused too.
    scripts_.Write("inside.lua", "return 1");
    // loadfile reports failure by returning nil instead of raising, so the results can be compared
    // directly. './inside.lua' is refused although it points at an existing script; the plain name
    // on the next line loads.
    Run("assert(loadfile('../inside.lua') == nil and loadfile('./inside.lua') == nil)");
    Run("assert(loadfile('inside.lua')() == 1)");
}

TEST_F(ReaderTest, DofileLoadfileAndEntryFilesUseTheInstalledReader) {
    // The test keeps its own shared pointer so that it can still inspect `asked` after the reader
    // is installed.
    auto memory = std::make_shared<MemoryReader>();
    memory->files["Common/Global.lua"] = "order = {'global'}";
    // This script appends to the `order` table that Common/Global.lua creates, so it fails if it
    // runs first. That makes the order of the two DoFile calls below part of the check.
    memory->files["Main.lua"] =
        "order[#order + 1] = 'main'\nfunction Main(debug) mainArg = debug end";
    memory->files["values.lua"] = "return 1, 2";
    luabind::ScriptReader::Install(memory);
    EXPECT_TRUE(state().DoFile("Common/Global.lua"));
    EXPECT_TRUE(state().DoFile("Main.lua"));
    // Passing false, and later comparing with `== false`, shows that the argument arrived; a lost
    // argument would leave mainArg nil.
    EXPECT_TRUE(state().Call("Main", false));
    Run("assert(order[1] == 'global' and order[2] == 'main' and mainArg == false)");
    Run("local a, b = dofile('values.lua'); assert(a == 1 and b == 2)");
    // loadfile only compiles the file, and the extra pair of parentheses runs it. select(2, ...)
    // then yields the second returned value, 2.
    Run("assert(select(2, loadfile('values.lua')()) == 2)");

    engine::Log::ClearCapture();
    EXPECT_FALSE(state().DoFile("Missing.lua"));
    EXPECT_EQ(LastError(), "cannot open Missing.lua");
    EXPECT_NE(RunFailing("dofile('Missing.lua')").find("cannot open Missing.lua"),
              std::string::npos);
    // The last name asked for shows that the failed load went to the installed reader.
    EXPECT_EQ(memory->asked.back(), "Missing.lua");
}

TEST_F(ReaderTest, ModuleNamesMapToFiles) {
    EXPECT_EQ(luabind::ScriptReader::ModuleFileName("a.b"), "a/b.lua");
    EXPECT_EQ(luabind::ScriptReader::ModuleFileName("Main"), "Main.lua");
}

}  // namespace
}  // namespace luabind_test
