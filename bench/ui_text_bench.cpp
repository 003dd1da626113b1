// The interface's text work against plain baselines in the same run: merging a 1 MB OT file
// into the text table against splitting the same text into lines (copied), the least any
// line-based reader does.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/OTManager.h"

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

}  // namespace
