#pragma once
// A typed little-endian byte stream on a file under the persistent data path: int32 as
// 4 bytes, float as 4 bytes of IEEE 754 single precision, bool as one byte 0 or 1, and
// the length-prefixed string (int32 byte count, then the UTF-8 bytes).
// Reads that find fewer bytes than they need answer false, 0 or empty text and leave the
// position where it was; a stored string length is checked against the bytes left
// before anything is allocated. Runs on the calling thread; one stream, one thread.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IOStream {
public:
    enum class FileMode {
        CreateNew = 1,
        Create = 2,
        Open = 3,
        OpenOrCreate = 4,
        Truncate = 5,
        Append = 6
    };

    // The full path is the persistent data path followed by relativePath (which begins
    // with "/"); when the engine has none, the Android bridge's folder is used, and with
    // neither the call logs an error and answers none. A missing containing folder is
    // created ("CreateDirectory:" + folder at debug level). Every mode opens for reading
    // and writing except Append (writing only). Failures log "openStream:" + relativePath
    // + " failed! for " + the error at debug level and answer none.
    static std::unique_ptr<IOStream> OpenStream(const std::string& relativePath, FileMode mode);

    ~IOStream();
    IOStream(const IOStream&) = delete;
    IOStream& operator=(const IOStream&) = delete;

    const std::string& GetPath() const { return path; }
    void Flush();
    void Close();
    void Dispose() { Close(); }
    bool IsOpen() const { return fileStream >= 0; }

    void WriteBool(bool value);
    void WriteInt(std::int32_t value);
    void WriteFloat(float value);
    void WriteString(std::string_view text, bool withLen);

    bool ReadBool();
    std::int32_t ReadInt();
    float ReadFloat();
    // A negative count, or one larger than the bytes left, logs an error and answers
    // empty text without reading anything.
    std::string ReadString();
    // A buffer of the file's length, filled with what is there from the current position
    // (the rest stays zero).
    std::vector<std::uint8_t> ReadAll();
    // As ReadAll, asynchronously: the buffer is made at once and handed out; the future
    // answers the bytes read once the read is done. The read works on its own copy of the
    // file descriptor, so closing the stream meanwhile is safe.
    std::future<std::size_t> BeginReadAll(std::shared_ptr<std::vector<std::uint8_t>>& buffer);

    std::int64_t Position() const;
    std::int64_t Length() const;

    const std::string path;  // the file's full path

private:
    IOStream(std::string fullPath, int fd) : path(std::move(fullPath)), fileStream(fd) {}
    bool ReadExact(void* out, std::size_t count);  // all count bytes, or nothing
    void WriteBytes(const void* data, std::size_t count);
    void Seek(std::int64_t position);

    int fileStream = -1;  // file descriptor; -1 once closed
};
