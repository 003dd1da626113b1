// The compression helpers on 50 MB against the plain library call doing the same work in the
// same run (zlib's deflate and inflate for gzip, libarchive's memory writer and reader for zip
// and RAR, liblzma's raw buffer coder for lzma), and the variant bundle decoding against a
// plain copy of the same bytes.

#include "assets/AssetConst.h"
#include "delivery/ArchiveExtraction.h"
#include "delivery/BundleCreater.h"
#include "delivery/GZIPHelper.h"
#include "delivery/LZMAHelper.h"
#include "delivery/ZIPHelper.h"
#include "host/core/HostLinks.h"
#include "tests/delivery/RarFixture.h"
#include "tests/support/TempDir.h"

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;
// 52428800 bytes, the uncompressed size that every benchmark here reports as its work.
constexpr std::size_t kBytes = 50u << 20;

// Bundle-like bytes that compress about 2:1: stretches of random bytes (texture and mesh
// data) between long runs of zeros (padding), so level 9 spends its time coding rather than
// walking hash chains of short repeats.
const Bytes& Input() {
    // Built once, on the first call, and shared by all benchmarks. The fixed seed gives the same
    // bytes in every run, so results can be compared between runs.
    static const Bytes input = [] {
        std::mt19937 random(5);
        Bytes bytes(kBytes, 0);
        // Each 600-byte step fills 300 bytes and leaves 300 zeros. The size is not a multiple of
        // 600: the last step starts 200 bytes before the end, where the min keeps the inner loop
        // inside the buffer.
        for (std::size_t at = 0; at < bytes.size(); at += 600)
            for (std::size_t i = at; i < std::min(at + 300, bytes.size()); ++i)
                bytes[i] = static_cast<std::uint8_t>(random());
        return bytes;
    }();
    return input;
}

// Call after the timing loop, when the iteration count is final. Decompression passes the
// uncompressed size too, so rates in both directions count the same bytes.
void Throughput(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---- gzip ----

Bytes PlainGzip(const Bytes& in) {
    z_stream z{};
    // Window bits of 15 give the largest window, and adding 16 asks zlib for a gzip header and
    // trailer in place of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst-case size for these settings, which lets the single Z_FINISH call
    // below complete without a loop for more output space.
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written, read from the stream before deflateEnd
    // releases its state.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void BM_GzipHelperCompress(benchmark::State& state) {
    // Builds the input before the loop, so generating 50 MB of random data is not timed.
    Input();
    for (auto _ : state)
        benchmark::DoNotOptimize(GZIPHelper::Compress(std::span<const std::uint8_t>(Input())));
    Throughput(state, kBytes);
}
// One pass is enough for a slow level 9 run over 50 MB. Fixing the count also puts "/iterations:1"
// into the reported name, which a goal line has to repeat.
BENCHMARK(BM_GzipHelperCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainZlibGzipCompress(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainGzip(Input()));
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainZlibGzipCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

// Packed by plain zlib rather than the helper, so both gzip decoders read the same bytes and
// neither depends on the helper's compressor.
const Bytes& Gzipped() {
    static const Bytes packed = PlainGzip(Input());
    return packed;
}

void BM_GzipHelperDeCompress(benchmark::State& state) {
    Gzipped();  // made before the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GZIPHelper::DeCompress(std::span<const std::uint8_t>(Gzipped()), kBytes));
    Throughput(state, kBytes);
}
BENCHMARK(BM_GzipHelperDeCompress)->Unit(benchmark::kMillisecond);

void BM_PlainZlibGzipDeCompress(benchmark::State& state) {
    Gzipped();
    for (auto _ : state) {
        // Allocated and zero-filled inside the loop, so a fresh output buffer is part of the
        // measured time.
        Bytes out(kBytes);
        z_stream z{};
        // The same 15 + 16 as in PlainGzip: with 16 added, inflate accepts only gzip data.
        inflateInit2(&z, 15 + 16);
        z.next_in = const_cast<Bytef*>(Gzipped().data());
        z.avail_in = static_cast<uInt>(Gzipped().size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // The output buffer holds the whole result, so one Z_FINISH call can decode everything.
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        benchmark::DoNotOptimize(out);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainZlibGzipDeCompress)->Unit(benchmark::kMillisecond);

// ---- zip ----

Bytes PlainZip(const Bytes& in) {
    // The extra 1 MiB leaves room for the zip headers and for data that does not shrink. The
    // memory writer cannot grow this buffer.
    Bytes out(in.size() + (1 << 20));
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_format_option(writer, "zip", "compression", "deflate");
    // Level 9 matches the level PlainGzip uses.
    archive_write_set_format_option(writer, "zip", "compression-level", "9");
    archive_write_open_memory(writer, out.data(), out.size(), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "___");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(writer, entry);
    archive_write_data(writer, in.data(), in.size());
    archive_entry_free(entry);
    // Closing writes the zip's central directory, so used is complete only after this and the
    // resize must come later.
    archive_write_close(writer);
    archive_write_free(writer);
    out.resize(used);
    return out;
}

void BM_ZipHelperCompress(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ZIPHelper::Compress(std::span<const std::uint8_t>(Input())));
    Throughput(state, kBytes);
}
BENCHMARK(BM_ZipHelperCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLibarchiveZipCompress(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainZip(Input()));
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainLibarchiveZipCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

// The one archive that both zip decoders read, made by plain libarchive.
const Bytes& Zipped() {
    static const Bytes packed = PlainZip(Input());
    return packed;
}

void BM_ZipHelperDeCompress(benchmark::State& state) {
    Zipped();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ZIPHelper::DeCompress(std::span<const std::uint8_t>(Zipped()), kBytes));
    Throughput(state, kBytes);
}
BENCHMARK(BM_ZipHelperDeCompress)->Unit(benchmark::kMillisecond);

void BM_PlainLibarchiveZipDeCompress(benchmark::State& state) {
    Zipped();
    for (auto _ : state) {
        Bytes out(kBytes);
        archive* reader = archive_read_new();
        archive_read_support_format_zip(reader);
        archive_read_open_memory(reader, Zipped().data(), Zipped().size());
        // Owned by the reader and released with it, unlike the entry PlainZip creates and frees
        // itself.
        archive_entry* entry;
        archive_read_next_header(reader, &entry);
        std::size_t at = 0;
        while (at < out.size()) {
            la_ssize_t got = archive_read_data(reader, out.data() + at, out.size() - at);
            // Zero means the end of the entry and a negative value an error. Either one ends the
            // loop, which would otherwise spin without progress.
            if (got <= 0)
                break;
            at += static_cast<std::size_t>(got);
        }
        archive_read_free(reader);
        benchmark::DoNotOptimize(out);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainLibarchiveZipDeCompress)->Unit(benchmark::kMillisecond);

// ---- lzma ----

Bytes PlainLzma(const Bytes& in) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    // The filter list keeps a pointer to options, so options must outlive the encode call. The
    // LZMA_VLI_UNKNOWN entry marks the end of the list.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Half the input size and 4096 bytes on top, as the raw coder writes into a fixed buffer and
    // fails when it is full.
    Bytes out(in.size() + in.size() / 2 + 4096);
    size_t used = 0;
    lzma_raw_buffer_encode(filters, nullptr, in.data(), in.size(), out.data(), &used, out.size());
    out.resize(used);
    return out;
}

void BM_LzmaHelperCompress(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LZMAHelper::Compress(std::span<const std::uint8_t>(Input())));
    Throughput(state, kBytes);
}
BENCHMARK(BM_LzmaHelperCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLzmaRawCompress(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainLzma(Input()));
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainLzmaRawCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

// Made by the helper, unlike Gzipped and Zipped, so the plain decoder below has to start past the
// bytes in front of the raw stream.
const Bytes& LzmaFile() {
    static const Bytes file = LZMAHelper::Compress(std::span<const std::uint8_t>(Input()));
    return file;
}

void BM_LzmaHelperDeCompress(benchmark::State& state) {
    LzmaFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LZMAHelper::DeCompress(std::span<const std::uint8_t>(LzmaFile()), kBytes));
    Throughput(state, kBytes);
}
BENCHMARK(BM_LzmaHelperDeCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLzmaRawDeCompress(benchmark::State& state) {
    lzma_options_lzma options;
    // A raw stream does not carry its settings, so these options must fit the ones the helper
    // compressed with or the decoding fails.
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    LzmaFile();
    for (auto _ : state) {
        Bytes out(kBytes);
        // Decoding starts at offset 9 of the helper's output, and a change to what the helper
        // writes first must be repeated here. Both positions are advanced by the call, so they are
        // set anew in each iteration.
        size_t inAt = 9;
        size_t outAt = 0;
        lzma_raw_buffer_decode(filters, nullptr, LzmaFile().data(), &inAt, LzmaFile().size(),
                               out.data(), &outAt, out.size());
        benchmark::DoNotOptimize(out);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainLzmaRawDeCompress)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- RAR (stored entries: the extraction path itself) ----

struct RarFiles {
    testing_support::TempDir dir;
    std::string archive;
    RarFiles() {
        std::vector<testing_support::RarEntry> entries;
        // 50 entries of 1 MiB each cover the input exactly: the last one starts at 49 MiB and ends
        // at kBytes.
        for (int i = 0; i < 50; ++i)
            entries.push_back(
                {"part\\e" + std::to_string(i) + ".bundle",
                 std::string(reinterpret_cast<const char*>(Input().data()) + i * (1 << 20),
                             1 << 20)});
        Bytes bytes = testing_support::WriteStoredRar4(entries);
        archive = dir.str() + "/fifty.rar";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

// Keeps the archive and its folder alive for the rest of the program, as both RAR benchmarks read
// from it and write below it.
RarFiles& Rar() {
    static RarFiles files;
    return files;
}

void BM_RarExtraction(benchmark::State& state) {
    // Writes the archive before the timing starts.
    Rar();
    for (auto _ : state) {
        std::string error;
        Core::Compression::ExtractArchive(Rar().archive, Core::Compression::ArchiveFormat::Rar,
                                          Rar().dir.str() + "/out", {}, error);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_RarExtraction)->Unit(benchmark::kMillisecond);

// libarchive's reader writing each entry with plain file writes (no name checks, no
// temporary names).
void BM_PlainLibarchiveRarExtraction(benchmark::State& state) {
    for (auto _ : state) {
        archive* reader = archive_read_new();
        archive_read_support_format_rar(reader);
        archive_read_open_filename(reader, Rar().archive.c_str(), 16384);
        archive_entry* entry;
        // fopen does not create folders, so the one that the entry names refer to must exist
        // first.
        std::filesystem::create_directories(Rar().dir.str() + "/plain/part");
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
            std::string name = archive_entry_pathname(entry);
            std::FILE* out = std::fopen((Rar().dir.str() + "/plain/" + name).c_str(), "wb");
            const void* block;
            size_t size;
            la_int64_t offset;
            // Each block belongs to the reader and is valid only until the next read call, so it
            // is written out at once. Blocks are appended in the order they arrive, without using
            // offset.
            while (archive_read_data_block(reader, &block, &size, &offset) == ARCHIVE_OK)
                if (out)
                    std::fwrite(block, 1, size, out);
            if (out) {
                // Hands the buffered bytes to the system without a sync, so the loop does not wait
                // for the disk.
                std::fflush(out);
                std::fclose(out);
            }
        }
        archive_read_free(reader);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_PlainLibarchiveRarExtraction)->Unit(benchmark::kMillisecond);

// ---- variant bundles ----

void BM_VariantDecoding(benchmark::State& state) {
    // Decryption is given only the bytes and an index, so these settings have to be in place
    // before the loop.
    Core::AssetSwitches switches;
    switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant = true;
    switches.variantKey = "benchKY";
    AssetConst::ApplySwitches(switches);
    BundleCreater::SetXXTeaKeyBytes();
    // A copy, because the next line changes the first bytes and the other benchmarks share Input.
    Bytes stored(Input());
    // Replaces the random first four bytes with fixed text. The length of 4 leaves out the
    // literal's terminating zero.
    std::memcpy(stored.data(), "1000", 4);
    for (auto _ : state) {
        Bytes copy = stored;  // Decryption takes its bytes; the copy is the baseline's work too
        benchmark::DoNotOptimize(BundleCreater::Decryption(std::move(copy), 0));
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_VariantDecoding)->Unit(benchmark::kMillisecond);

// The baseline for BM_VariantDecoding: one full copy, then a second one of everything from offset
// 1004 on, which is 52427796 bytes. The rate still counts kBytes, so both benchmarks divide the
// same size by their time.
void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    Bytes stored(Input());
    for (auto _ : state) {
        Bytes copy = stored;
        Bytes kept(copy.begin() + 1004, copy.end());
        benchmark::DoNotOptimize(kept);
    }
    Throughput(state, kBytes);
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
