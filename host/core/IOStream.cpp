/*
 * Opens a file below the persistent data folder and reads and writes typed values through a POSIX
 * descriptor. OpenStream settles the root, creates the folder and opens the file; the stream then
 * owns the descriptor until Close. Typed writes go through WriteBytes at the descriptor's own
 * offset. Reads use ReadAt, which leaves that offset alone, and then move it with Seek, so a
 * failed read can leave the position unchanged.
 */
#include "host/core/IOStream.h"

#include "engine/Application.h"
#include "host/core/AndroidStorage.h"
#include "host/core/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// CreateNew fails when the file exists, while Open and Truncate fail when it does not. Create and
// Truncate drop the old contents on opening.
int OpenFlags(IOStream::FileMode mode) {
    switch (mode) {
        case IOStream::FileMode::CreateNew:
            return O_RDWR | O_CREAT | O_EXCL;
        case IOStream::FileMode::Create:
            return O_RDWR | O_CREAT | O_TRUNC;
        case IOStream::FileMode::Open:
            return O_RDWR;
        case IOStream::FileMode::OpenOrCreate:
            return O_RDWR | O_CREAT;
        case IOStream::FileMode::Truncate:
            return O_RDWR | O_TRUNC;
        case IOStream::FileMode::Append:
            return O_WRONLY | O_CREAT | O_APPEND;
    }
    // Reached only by a value outside the enum, which is then treated like Open.
    return O_RDWR;
}

// The engine's path wins when it is not empty. A storage failure is logged and becomes an empty
// root, which OpenStream turns into a null stream.
std::string PersistentRoot() {
    std::string root = engine::Application::persistentDataPath();
    if (!root.empty())
        return root;
    if (auto storage = Core::AndroidStorage::Current()) {
        try {
            return storage->PersistentDataPath();
        } catch (const std::exception& e) {
            Logger::LogError("IOStream: the Android storage failed: {0}", e.what());
        }
    }
    return {};
}

// Shifting fixes the byte order whatever the processor's own: 0x01020304 is written as 04 03 02
// 01.
void PutLittle32(std::uint32_t value, unsigned char* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetLittle32(const unsigned char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

// Repeats pread until count bytes have arrived, the file ends or an error occurs, and answers how
// many came. Asking for 10 bytes with 6 left gives 6. An interrupted call is retried instead of
// being taken for an error.
std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t count, std::int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

std::unique_ptr<IOStream> IOStream::OpenStream(const std::string& relativePath, FileMode mode) {
    std::string root = PersistentRoot();
    if (root.empty()) {
        Logger::LogError("openStream:{0} failed! for there is no persistent data path",
                         relativePath);
        return nullptr;
    }
    // No separator is added: root "/data" with "a.bin" would give "/dataa.bin", so relativePath
    // must bring its own leading slash.
    std::string full = root + relativePath;
    auto fail = [&](const std::string& error) -> std::unique_ptr<IOStream> {
        Logger::Log("openStream:{0} failed! for {1}", relativePath, error);
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(full).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return fail(ec.message());
        Logger::Log("CreateDirectory:{0}", folder.string());
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
    int fd = ::open(full.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail("it is a folder");
    }
    return std::unique_ptr<IOStream>(new IOStream(full, fd));
}

IOStream::~IOStream() {
    Close();
}

// The class keeps no buffer of its own; fsync asks the system to push already written data to the
// device, which can be slow.
void IOStream::Flush() {
    if (fileStream >= 0)
        ::fsync(fileStream);
}

void IOStream::Close() {
    if (fileStream < 0)
        return;
    ::close(fileStream);
    // Marks the stream closed, so a second Close or the destructor does nothing. Otherwise it
    // could close a number the system has since given to another file.
    fileStream = -1;
}

std::int64_t IOStream::Position() const {
    if (fileStream < 0)
        return 0;
    off_t at = ::lseek(fileStream, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::int64_t>(at);
}

std::int64_t IOStream::Length() const {
    struct stat info {};
    if (fileStream < 0 || ::fstat(fileStream, &info) != 0)
        return 0;
    return static_cast<std::int64_t>(info.st_size);
}

void IOStream::Seek(std::int64_t position) {
    if (fileStream >= 0)
        ::lseek(fileStream, static_cast<off_t>(position), SEEK_SET);
}

// A write may accept only part of the data: if 60 of 100 bytes go through, the next round sends
// the other 40. On an error the bytes already written stay in the file, and the caller learns of
// it only from the log.
void IOStream::WriteBytes(const void* data, std::size_t count) {
    if (fileStream < 0) {
        Logger::LogError("IOStream: write to a closed stream {0}", path);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fileStream, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Logger::LogError("IOStream: write to {0} failed: {1}", path, std::strerror(errno));
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// The length is checked before reading, and the position moves only after all bytes have arrived.
// On a false answer after a short read, out may already hold some bytes.
bool IOStream::ReadExact(void* out, std::size_t count) {
    std::int64_t at = Position();
    if (fileStream < 0 || Length() - at < static_cast<std::int64_t>(count))
        return false;
    std::size_t done = ReadAt(fileStream, static_cast<std::uint8_t*>(out), count, at);
    if (done != count)
        return false;
    Seek(at + static_cast<std::int64_t>(count));
    return true;
}

void IOStream::WriteBool(bool value) {
    std::uint8_t byte = value ? 1 : 0;
    WriteBytes(&byte, 1);
}

void IOStream::WriteInt(std::int32_t value) {
    unsigned char bytes[4];
    PutLittle32(static_cast<std::uint32_t>(value), bytes);
    WriteBytes(bytes, 4);
}

void IOStream::WriteFloat(float value) {
    unsigned char bytes[4];
    PutLittle32(std::bit_cast<std::uint32_t>(value), bytes);
    WriteBytes(bytes, 4);
}

// Without withLen only the raw bytes are written, so ReadString cannot read them back; the reader
// must know the length some other way.
void IOStream::WriteString(std::string_view text, bool withLen) {
    if (withLen)
        WriteInt(static_cast<std::int32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

bool IOStream::ReadBool() {
    std::uint8_t byte = 0;
    return ReadExact(&byte, 1) && byte != 0;
}

// A stored 0 and a failed read look the same to the caller; comparing Position before and after
// tells them apart.
std::int32_t IOStream::ReadInt() {
    unsigned char bytes[4];
    if (!ReadExact(bytes, 4))
        return 0;
    return static_cast<std::int32_t>(GetLittle32(bytes));
}

float IOStream::ReadFloat() {
    unsigned char bytes[4];
    if (!ReadExact(bytes, 4))
        return 0.0f;
    return std::bit_cast<float>(GetLittle32(bytes));
}

std::string IOStream::ReadString() {
    std::int64_t start = Position();
    if (Length() - start < 4)
        return {};
    std::int32_t count = ReadInt();
    std::int64_t left = Length() - Position();
    if (count < 0 || count > left) {
        Logger::LogError(
            "IOStream.ReadString: stored length {0} does not fit the {1} bytes left in {2}", count,
            left, path);
        // ReadInt has already passed the 4-byte prefix, so the position goes back to it. With a
        // stored length of 10 and 6 bytes left, the next read starts at the prefix again.
        Seek(start);
        return {};
    }
    std::string text(static_cast<std::size_t>(count), '\0');
    if (!ReadExact(text.data(), text.size())) {
        Seek(start);
        return {};
    }
    return text;
}

// The buffer is sized by the whole file, not by what remains: at position 40 of 100 it has 100
// bytes, of which the first 60 are read and the last 40 stay zero.
std::vector<std::uint8_t> IOStream::ReadAll() {
    std::int64_t length = Length();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length));
    if (fileStream < 0 || length == 0)
        return buffer;
    std::int64_t at = Position();
    std::size_t done = ReadAt(fileStream, buffer.data(), buffer.size(), at);
    Seek(at + static_cast<std::int64_t>(done));
    return buffer;
}

std::future<std::size_t> IOStream::BeginReadAll(
    std::shared_ptr<std::vector<std::uint8_t>>& buffer) {
    std::int64_t length = Length();
    buffer = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(length));
    int copy = fileStream >= 0 ? ::dup(fileStream) : -1;
    // A closed stream or a failed dup yields a future that is ready at once with 0, so the caller
    // can wait on it in either case.
    if (copy < 0) {
        std::promise<std::size_t> none;
        none.set_value(0);
        return none.get_future();
    }
    std::int64_t at = Position();
    // The position jumps to the end before the read finishes. The duplicate shares this offset,
    // but the task is unaffected because it reads from the saved at.
    Seek(std::min(length, at + length));
    // The task holds its own share of the buffer, so the caller may drop theirs early. A future
    // from std::async waits in its destructor, so discarding the result makes the call block until
    // the read ends.
    return std::async(std::launch::async, [copy, at, target = buffer] {
        std::size_t done = ReadAt(copy, target->data(), target->size(), at);
        ::close(copy);
        return done;
    });
}
