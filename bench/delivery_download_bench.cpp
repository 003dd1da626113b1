// A loopback download of a 32 MiB package through WebLoader, one Step per frame with the
// update machine's 1 MiB reads, against one plain libcurl transfer of the same file with
// the same receive buffer, in the same run. The frames are stepped back to back (no frame pacing),
// so the numbers compare transfer costs; "worst_step_ms" is the longest single Step, the stall a
// frame may see.

#include "delivery/WebLoader.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr std::size_t kFileBytes = 32u << 20;
constexpr int kReadKiB = 1024;  // the update machine's reads

struct Fixture {
    testing_support::HttpTestServer server;
    testing_support::TempDir dir;
    std::string url;

    Fixture() {
        std::mt19937 random(5);
        std::string content(kFileBytes, '\0');
        for (auto& c : content)
            c = static_cast<char>(random());
        server.Put("/and/update.upk1", std::move(content));
        url = server.Url("/and/update.upk1");
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_WebLoaderSteppedPerFrame(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string save = f.dir.str() + "/loader.upk";
    double worstStepMs = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        std::filesystem::remove(save);
        Core::WebLoader loader;
        std::optional<bool> complete;
        loader.LoadAssets(
            f.url, save, [&](bool done) { complete = done; }, kReadKiB, 30);
        while (!complete) {
            const auto start = std::chrono::steady_clock::now();
            loader.Step();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            worstStepMs = std::max(worstStepMs, ms);
            ++steps;
        }
        if (!*complete)
            state.SkipWithError("download failed");
        loader.Clear();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
    state.counters["worst_step_ms"] = worstStepMs;
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WebLoaderSteppedPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_PlainCurlTransfer(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string save = f.dir.str() + "/plain.upk";
    for (auto _ : state) {
        // Removed first as the loader's file is: truncating a written file instead makes
        // ext4 flush it at close, which would time the disk, not the transfer.
        std::filesystem::remove(save);
        std::FILE* file = std::fopen(save.c_str(), "wb");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, f.url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        // The receive buffer WebLoader gives libcurl, so the two compare transfers.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, Core::WebLoader::ReceiveBufferBytes(kReadKiB));
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (result != CURLE_OK)
            state.SkipWithError(curl_easy_strerror(result));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_PlainCurlTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
