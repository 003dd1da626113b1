/*
 * Turns a script file into the fake native side that the engine uses, and hands the same object
 * back so that its recorded calls can be printed after the run.
 */
#include "app/ScriptedNativeSide.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::shared_ptr<engine::FakeNativeSide> InstallScriptedNativeSide(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "solvane-host: cannot read the native script %s\n", path.c_str());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto side = std::make_shared<engine::FakeNativeSide>();
    // Loading comes before Install, so a script that fails to load leaves no side installed.
    if (!side->LoadScript(text.str())) {
        std::fprintf(stderr, "solvane-host: the native script %s is not usable\n", path.c_str());
        return nullptr;
    }
    engine::INativeSide::Install(side);
    return side;
}

void PrintNativeCallLog(const engine::FakeNativeSide& side) {
    std::printf("  native calls:   %zu\n", side.calls().size());
    for (const auto& line : side.CallLog())
        std::printf("    %s\n", line.c_str());
}
