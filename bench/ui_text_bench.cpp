// The interface's text work against plain baselines in the same run: merging a 1 MB OT file
// into the text table against splitting the same text into lines (copied), the least any
// line-based reader does; and a symbol label's update of 200 characters with 5 symbols
// against one printer layout of that text.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "tests/support/TempDir.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/text/TextPrinter.h"
#include "toolkit/text/UILabel.h"
#include "ui/OTManager.h"
#include "ui/SymbolLabel.h"

namespace {

// About 1 MB of OT lines: keys, values with markers and escapes, comments, a few non-ASCII
// keys and values.
const std::string& OTFile() {
    static const std::string text = [] {
        std::string out;
        for (int i = 0; out.size() < (1u << 20); ++i) {
            out += "item_" + std::to_string(i) + "=The item #1 costs #2 gold\\nand weighs " +
                   std::to_string(i % 97) + " stones\n";
            if (i % 10 == 0)
                out += "// group " + std::to_string(i / 10) + " of the item texts\n";
            if (i % 50 == 0)
                out += "名前_" + std::to_string(i) + "=値 テキスト\n";
        }
        return out;
    }();
    return text;
}

void BM_OTMerge1MB(benchmark::State& state) {
    auto& table = Core::Manager::OTManager::instance();
    for (auto _ : state) {
        table.Clear();
        table.AddOT(std::string_view(OTFile()));
        benchmark::DoNotOptimize(table.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * OTFile().size()));
    state.counters["entries"] = static_cast<double>(table.Count());
}
BENCHMARK(BM_OTMerge1MB)->UseRealTime();

void BM_SplitLines1MB(benchmark::State& state) {
    const std::string_view text = OTFile();
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitLines1MB)->UseRealTime();

// A player on a temporary folder and a wrapping label of 200 characters holding 5 symbols.
struct LabelFixture {
    LabelFixture() {
        dir.Write("app/settings.json", "{}");
        engine::PlayerOptions options;
        options.applicationFolder = dir.str() + "/app";
        options.persistentFolder = dir.str() + "/persistent";
        options.temporaryFolder = dir.str() + "/temp";
        options.loadFirstScene = false;
        player = engine::Player::Create(options);
        auto* atlas = engine::Asset::Make<toolkit::UIAtlas>("Emoji");
        for (const char* name : {"01", "02", "03", "04", "05"})
            atlas->AddSprite({name, {0, 0, 32, 32}});
        auto* go = engine::GameObject::Create("Chat");
        label = go->AddComponent<toolkit::UILabel>();
        label->SetDimensions(300, 200);
        symbols = go->AddComponent<SymbolLabel>();
        symbols->atlas = atlas;
        while (text.size() < 180)
            text += "the quick brown fox jumps ";
        text.resize(180);
        for (int i = 0; i < 5; ++i)
            text.insert(static_cast<std::size_t>(i * 36), "#0" + std::to_string(i + 1) + "#");
    }
    testing_support::TempDir dir;
    std::unique_ptr<engine::Player> player;
    toolkit::UILabel* label = nullptr;
    SymbolLabel* symbols = nullptr;
    std::string text;
};

LabelFixture& Labels() {
    static LabelFixture fixture;
    return fixture;
}

void BM_SymbolLabelUpdate200(benchmark::State& state) {
    LabelFixture& f = Labels();
    for (auto _ : state) {
        f.label->SetText(f.text);
        benchmark::DoNotOptimize(f.symbols->UpdateLabel());
    }
    state.counters["symbols"] = static_cast<double>(f.symbols->symbols.size());
}
BENCHMARK(BM_SymbolLabelUpdate200)->UseRealTime();

void BM_PrinterLayout200(benchmark::State& state) {
    LabelFixture& f = Labels();
    for (auto _ : state) {
        f.label->PushSettings();
        benchmark::DoNotOptimize(toolkit::TextPrinter::Layout(f.text).glyphs.size());
    }
}
BENCHMARK(BM_PrinterLayout200)->UseRealTime();

}  // namespace
