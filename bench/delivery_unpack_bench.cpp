// Unpacking a 50 MB update package of many LZ4 entries through the package reader,
// against plain LZ4 decoding of the same blocks in memory, in the same run: the gap is
// the cost of the reader (table check, file writes under temporary names, renames).

#include "delivery/LZ4Helper.h"
#include "delivery/PackFolder.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 800;
constexpr std::size_t kEntryBytes = 64 * 1024;  // 800 x 64 KiB = 50 MiB uncompressed

struct Fixture {
    testing_support::TempDir dir;
    std::string package;
    std::vector<std::vector<std::uint8_t>> blocks;  // the entries' blocks, in package order
    std::int64_t bytes = 0;

    Fixture() {
        std::mt19937 random(11);
        for (std::size_t i = 0; i < kEntries; ++i) {
            // Bundle-like data: runs of repeated words with random bytes between them.
            std::string content(kEntryBytes, '\0');
            for (std::size_t at = 0; at < content.size(); ++at)
                content[at] =
                    (random() % 4 == 0) ? static_cast<char>(random()) : "bundledata"[at % 10];
            char name[32];
            std::snprintf(name, sizeof name, "b%03zu/e%04zu.bundle", i / 100, i);
            dir.Write("src/" + std::string(name), content);
            bytes += static_cast<std::int64_t>(content.size());
        }
        package = dir.str() + "/update.upk1";
        PackFolder::Pack(dir.str() + "/src", package, nullptr, PackFolder::LZ4Compressor());
        // The same blocks, in the package's (name) order.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "src"))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> content((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
            blocks.push_back(LZ4Helper::Compress(content));
        }
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_UnpackPackage(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string out = f.dir.str() + "/cache/";
    for (auto _ : state) {
        auto result = PackFolder::Unpack(f.package, out, nullptr, PackFolder::LZ4Decompressor(),
                                         nullptr, true, false);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.extraBytes);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["entries"] = static_cast<double>(kEntries);
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond);

void BM_PlainLZ4Blocks(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::vector<char> buffer(PackFolder::kBufferBytes);
    for (auto _ : state) {
        std::int64_t decoded = 0;
        for (const auto& block : f.blocks)
            decoded += LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                           buffer.data(), static_cast<int>(block.size()),
                                           static_cast<int>(buffer.size()));
        if (decoded != f.bytes)
            state.SkipWithError("blocks decode short");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_PlainLZ4Blocks)->Unit(benchmark::kMillisecond);

}  // namespace
