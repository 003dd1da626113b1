/*
 * Tests the gzip, zip and lzma helpers by packing data, unpacking it and comparing the bytes, and
 * by feeding them damaged input that must be refused without leaving an output file. The forms
 * that all three share run over one table of lambdas, while the details of each format are checked
 * one by one: the gzip member, the lzma header, and the entries of a zip. Folder zips are read
 * back through libarchive, which also writes the archives with bad entries. Files live in
 * temporary folders, but the lzma links of FileTool are global and are set and cleared within
 * their test.
 */
#include "delivery/GZIPHelper.h"
#include "delivery/LZMAHelper.h"
#include "delivery/ZIPHelper.h"
#include "host/core/FileTool.h"
#include "host/core/HostLinks.h"
#include "tests/support/TempDir.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::TempDir;

// One byte for each character, with no terminating zero.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
// The result only points into the argument. With a temporary, as in Span(Text("...")), it is valid
// until the end of the full expression, so it may be passed to a call but not kept in a variable.
std::span<const std::uint8_t> Span(const Bytes& bytes) {
    return bytes;
}

// The same seed gives the same bytes in each run. With only the values 0 to 6, a byte carries less
// than 3 bits of information, so each codec can make the data clearly smaller.
Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random() % 7);  // compressible, not trivially
    return bytes;
}

// A file that can't be opened reads as empty, so a test that expects no file has to ask for its
// existence instead.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // out before the caller opens the file again.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The byte, file and stream forms of the three single-stream codecs, run over one table.
struct Codec {
    const char* name;
    std::function<Bytes(const Bytes&)> compress;
    // The second argument is the size expected after unpacking; an empty optional means the input
    // was refused.
    std::function<std::optional<Bytes>(const Bytes&, std::int64_t)> decompress;
    // Gives the number of source bytes read, not the packed size, and -1 on failure.
    std::function<std::int64_t(const std::string&, const std::string&)> compressFile;
    std::function<bool(const std::string&, const std::string&)> decompressFile;
    // Reads a file but returns the packed bytes in memory.
    std::function<std::optional<Bytes>(const std::string&)> compressPath;
    std::function<bool(const Bytes&, const std::string&)> decompressToFile;
};

// The helpers overload Compress and DeCompress, and an overloaded name can't be turned into a
// std::function by itself. Each lambda therefore picks one form through its argument types, with
// std::span(b) choosing the byte form over the path form.
std::vector<Codec> Codecs() {
    return {
        {"gzip", [](const Bytes& b) { return GZIPHelper::Compress(std::span(b)); },
         [](const Bytes& b, std::int64_t n) { return GZIPHelper::DeCompress(std::span(b), n); },
         [](const std::string& i, const std::string& o) { return GZIPHelper::Compress(i, o); },
         [](const std::string& i, const std::string& o) { return GZIPHelper::DeCompress(i, o); },
         [](const std::string& p) { return GZIPHelper::Compress(p); },
         [](const Bytes& b, const std::string& o) {
             return GZIPHelper::DeCompress(std::span(b), o);
         }},
        {"zip", [](const Bytes& b) { return ZIPHelper::Compress(std::span(b)); },
         [](const Bytes& b, std::int64_t n) { return ZIPHelper::DeCompress(std::span(b), n); },
         [](const std::string& i, const std::string& o) { return ZIPHelper::Compress(i, o); },
         [](const std::string& i, const std::string& o) { return ZIPHelper::DeCompress(i, o); },
         [](const std::string& p) { return ZIPHelper::Compress(p); },
         [](const Bytes& b, const std::string& o) {
             return ZIPHelper::DeCompress(std::span(b), o);
         }},
        {"lzma", [](const Bytes& b) { return LZMAHelper::Compress(std::span(b)); },
         [](const Bytes& b, std::int64_t n) { return LZMAHelper::DeCompress(std::span(b), n); },
         [](const std::string& i, const std::string& o) { return LZMAHelper::Compress(i, o); },
         [](const std::string& i, const std::string& o) {
             // The file form of lzma takes one more argument than the others; the wrapper passes
             // nullptr so that it fits the table.
             return LZMAHelper::DeCompress(i, o, nullptr);
         },
         [](const std::string& p) { return LZMAHelper::Compress(p); },
         [](const Bytes& b, const std::string& o) {
             return LZMAHelper::DeCompress(std::span(b), o);
         }},
    };
}

TEST(CompressionHelpersTest, EveryFormRoundTripsAndRefusesDamagedInput) {
    TempDir dir;
    const Bytes original = Noise(100000, 7);
    for (const Codec& codec : Codecs()) {
        SCOPED_TRACE(codec.name);
        Bytes packed = codec.compress(original);
        ASSERT_FALSE(packed.empty());
        // Guards against a codec that only stores the data, which would pass the round trip as
        // well.
        EXPECT_LT(packed.size(), original.size());
        EXPECT_EQ(codec.decompress(packed, original.size()), original);

        std::string input = dir.str() + "/" + codec.name + ".in";
        std::string packedPath = input + ".packed";
        std::string output = input + ".out";
        WriteFile(input, original);
        EXPECT_EQ(codec.compressFile(input, packedPath),
                  static_cast<std::int64_t>(original.size()));
        ASSERT_TRUE(codec.decompressFile(packedPath, output));
        EXPECT_EQ(ReadFile(output), original);
        // Packing the same file in memory and to disk must give the same bytes, so the two forms
        // can't drift apart in their settings.
        EXPECT_EQ(codec.compressPath(input), ReadFile(packedPath));
        ASSERT_TRUE(codec.decompressToFile(packed, output + "2"));
        EXPECT_EQ(ReadFile(output + "2"), original);

        // Truncated, corrupted and missing inputs fail without writing the output.
        Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
        // Half of the packed bytes start with a valid header, so the loss must be noticed while
        // decoding.
        EXPECT_FALSE(codec.decompress(truncated, original.size()));
        EXPECT_FALSE(codec.decompressToFile(truncated, dir.str() + "/never"));
        EXPECT_FALSE(codec.decompress(Text("not compressed at all, not at all"), 10));
        EXPECT_FALSE(codec.decompressFile(dir.str() + "/missing", dir.str() + "/never"));
        EXPECT_EQ(codec.compressFile(dir.str() + "/missing", dir.str() + "/never"), -1);
        // The refused calls above share this one path, so a single check covers them: none may
        // leave a file, not even an empty one.
        EXPECT_FALSE(fs::exists(dir.str() + "/never"));
        // The packed data is good here, so the refusal comes from the size alone: a negative one,
        // or one byte more than 1 GiB.
        EXPECT_FALSE(codec.decompress(packed, -1));
        EXPECT_FALSE(codec.decompress(packed, (1LL << 30) + 1));

        // An empty input round-trips too.
        EXPECT_EQ(codec.decompress(codec.compress({}), 0), Bytes{});
    }
}

TEST(CompressionHelpersTest, SizedDecompressionPadsShortOutputAndRefusesLongOutput) {
    // Only gzip and zip are in this table, because lzma treats a size that doesn't match
    // differently, as checked at the end.
    for (const auto& [name, compress, decompress] :
         std::vector<std::tuple<std::string, std::function<Bytes(const Bytes&)>,
                                std::function<std::optional<Bytes>(const Bytes&, std::int64_t)>>>{
             {"gzip", [](const Bytes&b) { return GZIPHelper::Compress(std::span(b)); },
              [](const Bytes&b, std::int64_t n) {
                  return GZIPHelper::DeCompress(std::span(b), n);
              }},
             {"zip", [](const Bytes&b) { return ZIPHelper::Compress(std::span(b)); },
              [](const Bytes&b, std::int64_t n) { return ZIPHelper::DeCompress(std::span(b), n); }},
         }) {
        SCOPED_TRACE(name);
        // Twelve bytes don't fit into 10, and the call fails instead of returning the first ten.
        EXPECT_FALSE(decompress(compress(Text("twelve bytes")), 10));
        // Eight bytes for a size of 10 succeed, and the last two are filled with zeros.
        auto padded = decompress(compress(Text("8 bytes!")), 10);
        ASSERT_TRUE(padded);
        // The zeros are appended as characters because a string literal would be cut at the first
        // one.
        EXPECT_EQ(*padded, Text(std::string("8 bytes!") + '\0' + '\0'));
    }
    // The lzma file states its length, so any other size is refused.
    Bytes lzma = LZMAHelper::Compress(Span(Text("8 bytes!")));
    // The header says 8, so both a larger and a smaller size fail, with neither padding nor
    // cutting.
    EXPECT_FALSE(LZMAHelper::DeCompress(std::span(lzma), 10));
    EXPECT_FALSE(LZMAHelper::DeCompress(std::span(lzma), 7));
}

TEST(CompressionHelpersTest, GzipWritesOneStandardMember) {
    Bytes packed = GZIPHelper::Compress(Span(Text("hello gzip")));
    // A gzip member has at least 10 bytes of header and 8 of trailer, the checksum and the length.
    ASSERT_GE(packed.size(), 18u);
    // The two bytes that mark a gzip file.
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_EQ(packed[2], 8);  // deflate
    // zlib's own gzip reader agrees.
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept the gzip wrapper only, so a bare
    // zlib stream would fail here.
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    // 64 bytes are more than the 10 that come out, so a single inflate call with Z_FINISH can
    // reach the end of the stream.
    Bytes out(64);
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused rest of the buffer before the comparison.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(out, Text("hello gzip"));
}

// The header takes 9 bytes: one for the properties, four for the dictionary size and four for the
// length. The usual .lzma file has eight length bytes, so other tools can't be expected to read
// these files as they are.
TEST(CompressionHelpersTest, LzmaFileHeaderHoldsPropertiesAndLength) {
    Bytes empty = LZMAHelper::Compress(std::span<const std::uint8_t>());
    ASSERT_GT(empty.size(), 9u);  // the header, then the coder's end of an empty stream
    // The byte packs the three values as (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 = 93.
    EXPECT_EQ(empty[0], 0x5D);    // lc 3, lp 0, pb 2
    // The lowest byte comes first. The last one is widened to unsigned before the shift, since a
    // high bit moved by 24 would not fit a signed int.
    std::uint32_t dictionary =
        empty[1] | empty[2] << 8 | empty[3] << 16 | std::uint32_t(empty[4]) << 24;
    // 8 << 20 is 8388608, a dictionary of 8 MiB even when the input is empty.
    EXPECT_EQ(dictionary, 8u << 20);
    EXPECT_EQ(Bytes(empty.begin() + 5, empty.begin() + 9), Bytes(4, 0));

    Bytes some = LZMAHelper::Compress(Span(Text("abcabcabc")));
    // Nine characters give the length 9 in the lowest byte.
    EXPECT_EQ(Bytes(some.begin() + 5, some.begin() + 9), (Bytes{9, 0, 0, 0}));
}

TEST(CompressionHelpersTest, LzmaRefusesHostileHeadersAndHugeInputs) {
    TempDir dir;
    Bytes good = LZMAHelper::Compress(Span(Text("some text to decode, some text")));
    Bytes badProperties = good;
    // The largest valid value is (4 * 5 + 4) * 9 + 8 = 224, so 255 can't be split into permitted
    // settings.
    badProperties[0] = 0xFF;  // lc/lp/pb beyond their ranges
    EXPECT_FALSE(LZMAHelper::DeCompress(std::span(badProperties), 30));
    Bytes hugeDictionary = good;
    // A stated dictionary of almost 4 GiB is no reason to refuse: the stream needs only the 30
    // bytes it produces, and it must still decode.
    hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = 0xFF;
    EXPECT_EQ(LZMAHelper::DeCompress(std::span(hugeDictionary), 30),
              Text("some text to decode, some text"));
    Bytes longerThanStream = good;
    longerThanStream[5] = 200;  // claims more than the stream holds
    // The caller asks for 200 as well, so header and request agree and only the early end of the
    // stream can cause the refusal.
    EXPECT_FALSE(LZMAHelper::DeCompress(std::span(longerThanStream), 200));
    // Six bytes end in the middle of the 9-byte header.
    EXPECT_FALSE(LZMAHelper::DeCompress(Span(Bytes(good.begin(), good.begin() + 6)), 30));

    // 4 GiB and one byte (a sparse file): its length would not fit the header's field.
    std::string huge = dir.str() + "/huge";
    { std::ofstream(huge, std::ios::binary); }
    // Growing the empty file by truncate sets its length to 4294967297 without writing data; the
    // four length bytes hold at most 4294967295.
    ASSERT_EQ(::truncate(huge.c_str(), (1LL << 32) + 1), 0);
    EXPECT_EQ(LZMAHelper::Compress(huge, dir.str() + "/huge.lzma"), -1);
    EXPECT_FALSE(fs::exists(dir.str() + "/huge.lzma"));
}

TEST(CompressionHelpersTest, FileToolReachesTheLzmaFileFormsOnceInstalled) {
    TempDir dir;
    dir.Write("in.txt", std::string(2000, 'q'));
    // The links are global, so they are emptied first; otherwise an earlier installation could
    // make the next check fail.
    Core::HostLinks::Get().lzmaCompressFile = nullptr;
    Core::HostLinks::Get().lzmaDecompressFile = nullptr;
    EXPECT_FALSE(Core::FileTool::Compress(dir.str() + "/in.txt", dir.str() + "/a/b/out.lzma", {}));
    LZMAHelper::InstallFileLinks();
    // The test never creates a/b itself, so FileTool has to make the folders for its output.
    ASSERT_TRUE(Core::FileTool::Compress(dir.str() + "/in.txt", dir.str() + "/a/b/out.lzma", {}));
    ASSERT_TRUE(Core::FileTool::DeCompressedBytesAndSave(dir.str() + "/a/b/out.lzma",
                                                         dir.str() + "/back.txt", {}));
    EXPECT_EQ(dir.Read("back.txt"), std::string(2000, 'q'));
    // The plain text file is no lzma data, and the failure must come back through the link as
    // false.
    EXPECT_FALSE(Core::FileTool::DeCompressedBytesAndSave(dir.str() + "/in.txt",
                                                          dir.str() + "/never.txt", {}));
    // Leaves the links empty, so that a later test doesn't depend on this one having run.
    Core::HostLinks::Get().lzmaCompressFile = nullptr;
    Core::HostLinks::Get().lzmaDecompressFile = nullptr;
}

// Passing a receiver to the coder must not cause calls by itself; its callback runs only when
// SetProgressPercent is called, and gets the size first and the amount done second.
TEST(CompressionHelpersTest, LzmaProgressReceiverReportsOnlyThroughItsPercentCall) {
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    CodeProgress progress([&](std::int64_t size, std::int64_t done) {
        calls.push_back({size, done});
    });
    std::stringstream in(std::string(50000, 'x'));
    std::stringstream out;
    ASSERT_TRUE(LZMAHelper::Compress(in, out, &progress));
    // 50000 bytes have gone through the coder with the receiver attached, and still nothing was
    // reported.
    EXPECT_TRUE(calls.empty());
    progress.SetProgressPercent(10, 4);
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 4}}));
    std::stringstream decoded;
    // A string stream has separate read and write positions, so out can be read from its start
    // right after being written.
    ASSERT_TRUE(LZMAHelper::DeCompress(out, decoded, &progress));
    EXPECT_EQ(decoded.str(), std::string(50000, 'x'));
}

// Lists the names in the order stored. An archive that can't be opened gives an empty list, which
// then fails the comparison in the test.
std::vector<std::string> ZipEntryNames(const std::string& path) {
    std::vector<std::string> names;
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, path.c_str(), 4096) == ARCHIVE_OK) {
        archive_entry* entry;
        // The reader owns the entry and reuses it for the next header, so each name is copied into
        // the list at once.
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
            names.push_back(archive_entry_pathname(entry));
    }
    archive_read_free(reader);
    return names;
}

// The byte form has no file name to store, yet a zip entry needs one, so a fixed name is used.
TEST(CompressionHelpersTest, ZipStreamFormHoldsOneEntryNamedUnderscores) {
    TempDir dir;
    Bytes packed = ZIPHelper::Compress(Span(Text("zip me")));
    WriteFile(dir.str() + "/one.zip", packed);
    EXPECT_EQ(ZipEntryNames(dir.str() + "/one.zip"), std::vector<std::string>{"___"});
}

TEST(CompressionHelpersTest, ZipFolderFormsRoundTripAFolderTree) {
    TempDir dir;
    dir.Write("src/a.txt", "alpha");
    dir.Write("src/sub/b.txt", "beta");
    dir.Write("src/sub/deeper/c.bin", std::string(5000, 'c'));
    std::string zip = dir.str() + "/all.zip";
    ASSERT_TRUE(ZIPHelper::ZipCompress(dir.str() + "/src", zip, "*", 9));
    // Names are relative to the packed folder, use forward slashes and come in a fixed order, and
    // the folders get no entries of their own.
    EXPECT_EQ(ZipEntryNames(zip),
              (std::vector<std::string>{"a.txt", "sub/b.txt", "sub/deeper/c.bin"}));
    // Longer than the new content, so text left over from the old file would show if it were
    // overwritten without being cut.
    dir.Write("out/a.txt", "old text to be replaced");
    ASSERT_TRUE(ZIPHelper::ZipDecompress(zip, dir.str() + "/out"));
    EXPECT_EQ(dir.Read("out/a.txt"), "alpha");
    EXPECT_EQ(dir.Read("out/sub/b.txt"), "beta");
    EXPECT_EQ(dir.Read("out/sub/deeper/c.bin"), std::string(5000, 'c'));

    // The pattern is matched against files in subfolders too; sub/deeper is absent because its
    // only file ends in .bin.
    ASSERT_TRUE(ZIPHelper::ZipCompress(dir.str() + "/src", dir.str() + "/txt.zip", "*.txt", 1));
    EXPECT_EQ(ZipEntryNames(dir.str() + "/txt.zip"),
              (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    EXPECT_FALSE(ZIPHelper::ZipDecompress(dir.str() + "/missing.zip", dir.str() + "/out2"));
}

// A zip written by libarchive directly, so names and kinds the helpers would never write can
// be stored.
std::string HostileZip(const TempDir& dir, const std::string& name,
                       const std::vector<std::pair<std::string, mode_t>>& entries) {
    std::string path = dir.str() + "/" + name;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_filename(writer, path.c_str());
    // Entries are stored in the order given, so a test can place a good one before a bad one.
    for (const auto& [entryName, type] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, entryName.c_str());
        archive_entry_set_filetype(entry, type);
        archive_entry_set_perm(entry, 0644);
        if (type == AE_IFLNK)
            archive_entry_set_symlink(entry, "/etc");
        // Names ending in .big get 20000 bytes, others the four bytes of "data".
        const std::string data = entryName.ends_with(".big") ? std::string(20000, 'b') : "data";
        // The size belongs to the header and must be set before it is written. Only regular files
        // have content, so links and folders state 0.
        archive_entry_set_size(entry, type == AE_IFREG ? static_cast<la_int64_t>(data.size()) : 0);
        archive_write_header(writer, entry);
        if (type == AE_IFREG)
            archive_write_data(writer, data.data(), data.size());
        archive_entry_free(entry);
    }
    // Closing writes the directory at the end of the zip, without which the file would be
    // incomplete when its path is returned.
    archive_write_close(writer);
    archive_write_free(writer);
    return path;
}

// One bad entry makes the whole archive fail, so the names and kinds must be checked before the
// first file is written.
TEST(CompressionHelpersTest, ZipWithOneHostileEntryWritesNothing) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, mode_t>> entries;
    };
    // The good entry comes first each time: an unpacker that checks as it goes would have written
    // good.txt before meeting the bad one.
    const std::vector<Case> cases = {
        {"traversal", {{"good.txt", AE_IFREG}, {"../evil.txt", AE_IFREG}}},
        {"nested traversal", {{"good.txt", AE_IFREG}, {"sub/../../evil.txt", AE_IFREG}}},
        {"absolute", {{"good.txt", AE_IFREG}, {"/tmp/evil.txt", AE_IFREG}}},
        {"link", {{"good.txt", AE_IFREG}, {"link", AE_IFLNK}}},
        {"backslash", {{"good.txt", AE_IFREG}, {"..\\evil.txt", AE_IFREG}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder for each case, so files from one can't hide or cause a failure in the
        // next.
        TempDir dir;
        std::string zip = HostileZip(dir, "hostile.zip", c.entries);
        // The target lies two levels down, so "../evil.txt" and "sub/../../evil.txt" would both
        // land in out/evil.txt, still inside the temporary folder where the checks can find it.
        EXPECT_FALSE(ZIPHelper::ZipDecompress(zip, dir.str() + "/out/inner"));
        EXPECT_FALSE(fs::exists(dir.str() + "/out/inner/good.txt"));
        EXPECT_FALSE(fs::exists(dir.str() + "/out/evil.txt"));
        EXPECT_FALSE(fs::exists(dir.str() + "/evil.txt"));
    }
    TempDir dir;
    // A well-formed archive from the same writer, with a folder entry and a larger file at the
    // end.
    std::string zip = HostileZip(
        dir, "fine.zip", {{"folder/", AE_IFDIR}, {"folder/f.txt", AE_IFREG}, {"z.big", AE_IFREG}});
    Bytes whole = ReadFile(zip);
    // Cut inside the last entry's data: its file must not appear.
    WriteFile(zip + ".cut", Bytes(whole.begin(), whole.end() - 400));
    EXPECT_FALSE(ZIPHelper::ZipDecompress(zip + ".cut", dir.str() + "/cut"));
    EXPECT_FALSE(fs::exists(dir.str() + "/cut/z.big"));
    // The uncut file unpacks, which shows that the refusal before came from the missing end and
    // not from the way the archive was written.
    ASSERT_TRUE(ZIPHelper::ZipDecompress(zip, dir.str() + "/fine"));
    EXPECT_EQ(dir.Read("fine/folder/f.txt"), "data");
}

}  // namespace
