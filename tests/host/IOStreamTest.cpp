/*
 * Exercises a binary file stream that is opened by a path below the persistent folder, comparing
 * both the values it reads back and the exact bytes on disk. The stream gets its mode at opening
 * and keeps one position; a failed open gives null, and a value that does not fit in the remaining
 * bytes reads as zero or empty and leaves the position alone. Later tests vary the base folder,
 * the open modes and the reads of a whole file.
 */
#include "host/core/IOStream.h"

#include "HostFixture.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using engine::LogKind;
using Mode = IOStream::FileMode;

class IOStreamTest : public HostFixture {
protected:
    // Paths begin with a slash because they are joined directly to the persistent path. The test
    // owns the stream, and the pointer is null when opening failed.
    std::unique_ptr<IOStream> Open(const std::string& relative, Mode mode = Mode::OpenOrCreate) {
        return IOStream::OpenStream(relative, mode);
    }
    // A file under the persistent folder with exactly these bytes.
    void Bytes(const std::string& relative, const std::string& bytes) {
        dir.Write("persistent" + relative, bytes);
    }
};

class FakeStorage : public Core::IAndroidStorage {
public:
    explicit FakeStorage(std::string folder) : folder_(std::move(folder)) {}
    std::string PersistentDataPath() override { return folder_; }
    std::string ExternalStorageDirectory() override { return {}; }
    std::string PackageName() override { return {}; }

private:
    std::string folder_;
};

TEST_F(IOStreamTest, LengthPrefixedStringOfAbIsTheSixBytes) {
    auto stream = Open("/s.bin", Mode::Create);
    ASSERT_TRUE(stream);
    stream->WriteString("ab", true);
    stream->Close();
    // The length 6 is passed because the text holds zero bytes, and a string built from the bare
    // literal would end after one byte.
    EXPECT_EQ(dir.Read("persistent/s.bin"), std::string("\x02\x00\x00\x00\x61\x62", 6));
}

TEST_F(IOStreamTest, ValuesRoundTripLittleEndian) {
    {
        auto out = Open("/values.bin", Mode::Create);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetPath(), persistent() + "/values.bin");
        out->WriteInt(-2);
        out->WriteFloat(1.5f);
        out->WriteBool(true);
        out->WriteBool(false);
        out->WriteString("héllo", true);
        out->WriteString("", true);
        out->WriteString("raw", false);
        out->Flush();
    }
    // The int -2 is FE FF FF FF, 1.5f is 0x3FC00000 and so 00 00 C0 3F, and each bool takes one
    // byte, which makes 4 + 4 + 2 = 10.
    EXPECT_EQ(dir.Read("persistent/values.bin").substr(0, 10),
              std::string("\xFE\xFF\xFF\xFF\x00\x00\xC0\x3F\x01\x00", 10));
    auto in = Open("/values.bin", Mode::Open);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadInt(), -2);
    EXPECT_EQ(in->ReadFloat(), 1.5f);
    EXPECT_TRUE(in->ReadBool());
    EXPECT_FALSE(in->ReadBool());
    EXPECT_EQ(in->ReadString(), "héllo");
    EXPECT_EQ(in->ReadString(), "");
    // The raw text has no length prefix, so its 3 bytes are all that is left after the second
    // ReadString.
    EXPECT_EQ(in->Length() - in->Position(), 3);
}

TEST_F(IOStreamTest, ShortReadsAnswerNothingAndReadNothing) {
    Bytes("/four.bin", std::string("\x2A\x00\x00\x00", 4));
    auto four = Open("/four.bin", Mode::Open);
    EXPECT_EQ(four->ReadInt(), 42);
    EXPECT_EQ(four->ReadInt(), 0);
    EXPECT_FALSE(four->ReadBool());
    EXPECT_EQ(four->ReadString(), "");

    Bytes("/three.bin", std::string("\x01\x02\x03", 3));
    auto three = Open("/three.bin", Mode::Open);
    EXPECT_EQ(three->ReadInt(), 0);
    EXPECT_EQ(three->ReadFloat(), 0.0f);
    EXPECT_EQ(three->Position(), 0) << "a short read leaves the position";
    // Succeeds only because the two failed reads consumed nothing: the byte 01 is still next.
    EXPECT_TRUE(three->ReadBool());

    Bytes("/empty.bin", "");
    auto empty = Open("/empty.bin", Mode::Open);
    EXPECT_EQ(empty->ReadInt(), 0);
    EXPECT_EQ(empty->ReadString(), "");
    EXPECT_EQ(engine::Log::Captured().size(), 0u);
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

class IOStreamHostileTest : public IOStreamTest,
                            public ::testing::WithParamInterface<HostileCase> {};

TEST_P(IOStreamHostileTest, StoredLengthThatDoesNotFitIsRefusedBeforeAllocating) {
    Bytes("/hostile.bin", GetParam().bytes);
    auto stream = Open("/hostile.bin", Mode::Open);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->ReadString(), "");
    EXPECT_EQ(stream->Position(), 0) << "nothing is read";
    EXPECT_EQ(Logged(LogKind::Error, "IOStream.ReadString: stored length"), 1u);
}

// As little-endian lengths the prefixes are -1, 4 and 2147483647, while only 3 bytes follow. The
// literals are split before abc because those letters are hex digits and would be taken into the
// last escape.
INSTANTIATE_TEST_SUITE_P(Lengths, IOStreamHostileTest,
                         ::testing::Values(HostileCase{"Negative", std::string("\xFF\xFF\xFF\xFF"
                                                                               "abc",
                                                                               7)},
                                           HostileCase{"LargerThanTheRest",
                                                       std::string("\x04\x00\x00\x00"
                                                                   "abc",
                                                                   7)},
                                           HostileCase{"Huge", std::string("\xFF\xFF\xFF\x7F"
                                                                           "abc",
                                                                           7)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IOStreamTest, OpenOrCreateOnAFreshInstallCreatesFolderAndFile) {
    // SetUp has already made the folder, so it is removed to get the state of a first start.
    std::filesystem::remove_all(persistent());
    auto stream = Open("/log.txt");
    ASSERT_TRUE(stream);
    EXPECT_TRUE(std::filesystem::is_regular_file(persistent() + "/log.txt"));
    EXPECT_EQ(Logged(LogKind::Log, "CreateDirectory:" + persistent()), 1u);
}

TEST_F(IOStreamTest, OpenFailuresAreLoggedAtDebugLevelAndAnswerNone) {
    EXPECT_EQ(Open("/missing.bin", Mode::Open), nullptr);
    EXPECT_EQ(Logged(LogKind::Log, "openStream:/missing.bin failed! for "), 1u);
    Bytes("/exists.bin", "x");
    EXPECT_EQ(Open("/exists.bin", Mode::CreateNew), nullptr);
    std::filesystem::create_directories(persistent() + "/folder");
    EXPECT_EQ(Open("/folder", Mode::OpenOrCreate), nullptr);
}

TEST_F(IOStreamTest, EmptyPersistentPathWithoutFallbackIsAnErrorNotTheRoot) {
    // An empty base would turn /log.txt into a path at the root of the file system. SetUp installs
    // no Android storage, so there is no second folder to try.
    UsePersistentPath("");
    EXPECT_EQ(Open("/log.txt"), nullptr);
    EXPECT_EQ(Logged(LogKind::Error, "openStream:/log.txt failed!"), 1u);
}

TEST_F(IOStreamTest, EmptyPersistentPathUsesTheAndroidFolder) {
    UsePersistentPath("");
    Core::AndroidStorage::Install(std::make_shared<FakeStorage>(dir.str() + "/sdcard"));
    auto stream = Open("/log.txt");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetPath(), dir.str() + "/sdcard/log.txt");
}

TEST_F(IOStreamTest, ModesTruncateAppendAndKeep) {
    Bytes("/m.bin", "abcdef");
    {
        // Opens at the start without truncating: XY replaces ab and cdef stays.
        auto keep = Open("/m.bin", Mode::OpenOrCreate);
        keep->WriteString("XY", false);
    }
    EXPECT_EQ(dir.Read("persistent/m.bin"), "XYcdef");
    {
        auto append = Open("/m.bin", Mode::Append);
        append->WriteString("!", false);
        EXPECT_EQ(append->ReadInt(), 0) << "append mode cannot read";
    }
    EXPECT_EQ(dir.Read("persistent/m.bin"), "XYcdef!");
    {
        // The file holds 7 bytes at this point, so a length of 0 shows the truncation.
        auto create = Open("/m.bin", Mode::Create);
        EXPECT_EQ(create->Length(), 0);
    }
    EXPECT_EQ(Open("/absent.bin", Mode::Truncate), nullptr);
}

TEST_F(IOStreamTest, ReadAllGivesAFileLengthBufferFromThePosition) {
    Bytes("/all.bin", "abcd");
    auto stream = Open("/all.bin", Mode::Open);
    auto all = stream->ReadAll();
    EXPECT_EQ(std::string(all.begin(), all.end()), "abcd");

    auto again = Open("/all.bin", Mode::Open);
    // Moves one byte on. The buffer is still sized by the whole file, 4, so three bytes are read
    // and the last stays 0; the size alone does not tell how much was read.
    again->ReadBool();
    auto tail = again->ReadAll();
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{'b', 'c', 'd', 0}));

    auto async = Open("/all.bin", Mode::Open);
    // The call sets buffer and its size before it returns; the contents are looked at only after
    // get(), which waits for the read and gives the byte count.
    std::shared_ptr<std::vector<std::uint8_t>> buffer;
    auto done = async->BeginReadAll(buffer);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->size(), 4u);
    async->Close();  // safe while the read runs
    EXPECT_EQ(done.get(), 4u);
    EXPECT_EQ(std::string(buffer->begin(), buffer->end()), "abcd");
}

TEST_F(IOStreamTest, ClosedStreamReadsNothing) {
    auto stream = Open("/c.bin", Mode::Create);
    stream->Dispose();
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->ReadInt(), 0);
    // The read and the write on the closed stream together leave one error line.
    stream->WriteInt(1);
    EXPECT_EQ(Logged(LogKind::Error, "closed stream"), 1u);
}

}  // namespace
