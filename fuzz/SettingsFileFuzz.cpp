// Fuzzes the settings file. The text is read from memory and from a real application folder:
// the two agree; no exception leaves the reader; settings it reads keep every value in its
// documented range (a value outside keeps the default).

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ApplicationSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

using engine::ApplicationSettings;
using fuzz_support::Bytes;
using fuzz_support::Check;

// The folder is created on the first call and shared by every later input in the process, so each
// run must ask it for a fresh subfolder.
const fuzz_support::ScratchFolder& Scratch() {
    static const fuzz_support::ScratchFolder folder("settings-fuzz");
    return folder;
}

// Compares field by field, so a setting added to the type goes unchecked until it is listed here
// as well.
bool Same(const ApplicationSettings& a, const ApplicationSettings& b) {
    return a.firstScene == b.firstScene && a.platform == b.platform &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           a.targetFrameRate == b.targetFrameRate && a.layers == b.layers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz_support::Text(data, size));
    const auto parsed = ApplicationSettings::Parse(text, "fuzz settings");
    const auto folder = Scratch().Fresh("app");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it. Binary mode stops newline translation, so both readers get the
    // same bytes.
    std::ofstream(folder / ApplicationSettings::kFileName, std::ios::binary) << text;
    const auto loaded = ApplicationSettings::Load(folder.string());
    // Must come before the early return: once parsed is known to hold a value, this makes
    // dereferencing loaded below valid too.
    Check(parsed.has_value() == loaded.has_value());
    if (!parsed)
        return 0;
    Check(Same(*parsed, *loaded));
    Check(parsed->screenWidth >= 1 && parsed->screenWidth <= 65535);
    Check(parsed->screenHeight >= 1 && parsed->screenHeight <= 65535);
    Check(parsed->targetFrameRate >= -1 && parsed->targetFrameRate <= 10000);
    // No platform is a valid result. A number cast to an enum need not match an enumerator, so a
    // present value is looked up in the list; a platform the reader newly accepts must be added
    // there or the check fails.
    if (parsed->platform) {
        static const engine::RuntimePlatform known[] = {
            engine::RuntimePlatform::Android,       engine::RuntimePlatform::IPhonePlayer,
            engine::RuntimePlatform::OSXEditor,     engine::RuntimePlatform::OSXPlayer,
            engine::RuntimePlatform::WindowsPlayer, engine::RuntimePlatform::WindowsEditor,
            engine::RuntimePlatform::LinuxPlayer};
        Check(std::find(std::begin(known), std::end(known), *parsed->platform) != std::end(known));
    }
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    // Several values sit one step outside the ranges checked above: width 0, height 65536, frame
    // rates -2 and 10001. Others go past 32-bit integers, use the wrong JSON type, or nest 100000
    // arrays to strain recursion.
    return {
        ToBytes(
            R"({"firstScene": "Main", "platform": "Android", "screen": {"width": 1280, "height": 720},
  "targetFrameRate": 30, "layers": {"0": "Default", "8": "UI", "9": "UnActiveUI", "10": "Phy"}})"),
        ToBytes(
            R"({"platform": 13, "screen": {"width": 0, "height": 65536}, "targetFrameRate": -2})"),
        ToBytes(
            R"({"platform": 3, "targetFrameRate": 10001, "layers": {"32": "x", "-1": "y", "07": "z"}})"),
        ToBytes(R"({"platform": 1.5, "screen": {"width": 1e300}, "targetFrameRate": 30.5})"),
        ToBytes(R"({"firstScene": 5, "screen": [1, 2], "layers": [], "unknown": true})"),
        ToBytes(R"({"layers": {"0": 5, "1": null, "31": ""}})"),
        ToBytes(R"({"targetFrameRate": 18446744073709551615, "platform": -9223372036854775808})"),
        ToBytes("[]"),
        ToBytes(""),
        ToBytes("{"),
        ToBytes(std::string(100000, '[')),
    };
}
