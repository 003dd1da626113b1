// Unpacking a 50 MB update package of many LZ4 entries through the package reader, in the
// same run beside a plain loop that decodes the same blocks and writes the same files with
// the same durability (write, sync, rename, then a sync of each folder): the gap is the
// cost of the reader (table check, reading the package, path checks). Plain LZ4 decoding
// in memory shows what the decoding alone costs.

#include "delivery/LZ4Helper.h"
#include "delivery/PackFolder.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 800;
constexpr std::size_t kEntryBytes = 64 * 1024;  // 800 x 64 KiB = 50 MiB uncompressed

struct Fixture {
    testing_support::TempDir dir;
    std::string package;
    std::vector<std::vector<std::uint8_t>> blocks;  // the entries' blocks, in package order
    std::vector<std::string> names;                 // their names, in the same order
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
            names.push_back(file.lexically_relative(dir.path() / "src").generic_string());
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
    state.counters["entries_per_second"] = benchmark::Counter(
        static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decode each block and write it as its file the plain way: write the temporary, sync it,
// rename it over the file; then sync every folder once.
void BM_PlainDecodeAndWrite(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string out = f.dir.str() + "/plain/";
    std::vector<char> buffer(PackFolder::kBufferBytes);
    std::set<std::string> folders;
    for (const auto& name : f.names) {
        const auto path = std::filesystem::path(out + name);
        std::filesystem::create_directories(path.parent_path());
        folders.insert(path.parent_path().string());
    }
    folders.insert(out);
    folders.insert(f.dir.str());
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.blocks.size(); ++i) {
            const auto& block = f.blocks[i];
            const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                                    buffer.data(), static_cast<int>(block.size()),
                                                    static_cast<int>(buffer.size()));
            const std::string target = out + f.names[i];
            const std::string temp = target + ".tmp";
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (decoded < 0 || fd < 0 ||
                ::write(fd, buffer.data(), static_cast<std::size_t>(decoded)) != decoded ||
                ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
                state.SkipWithError("plain write failed");
        }
        for (const auto& folder : folders) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0)
                state.SkipWithError("folder sync failed");
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["entries_per_second"] = benchmark::Counter(
        static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainDecodeAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_PlainLZ4Blocks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
