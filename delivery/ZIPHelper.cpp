/*
 * Packs and unpacks zip archives with libarchive, which reads and writes C++ streams through small
 * callbacks. One pair of functions turns a stream into an archive with a single entry and back;
 * the overloads for paths and byte arrays pass that pair to shared helpers that supply the
 * streams. Folders take another path: the files are listed, sorted and written one by one as
 * entries into an output that is committed only after the archive has been closed without error.
 * Unpacking a whole archive into a folder is left to ExtractArchive.
 */
#include "delivery/ZIPHelper.h"

#include "delivery/ArchiveExtraction.h"
#include "delivery/CompressionStreams.h"
#include "host/core/FileTool.h"
#include "host/core/Logger.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Core::Compression::kBufferSize;
using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;
using EntryPtr = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

// libarchive expects the number of bytes taken, or -1 for an error. A stream write has no partial
// count, so the answer is the full length or a failure.
la_ssize_t WriteToStream(archive*, void* client, const void* buffer, size_t length) {
    auto* out = static_cast<std::ostream*>(client);
    out->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(length));
    return out->good() ? static_cast<la_ssize_t>(length) : -1;
}

// libarchive keeps using the block it was handed until it asks for the next one, so the buffer
// lives here, beside the stream, and not inside the callback.
struct StreamSource {
    std::istream* in;
    char buffer[kBufferSize];
};

la_ssize_t ReadFromStream(archive*, void* client, const void** buffer) {
    auto* source = static_cast<StreamSource*>(client);
    *buffer = source->buffer;
    // A short last read sets the stream's end and fail flags but still delivers its bytes; the
    // next call then answers 0, the end of data. With 4096-byte reads, 10000 bytes arrive as 4096,
    // 4096, 1808 and 0.
    if (!source->in->good())
        return 0;
    source->in->read(source->buffer, sizeof source->buffer);
    return static_cast<la_ssize_t>(source->in->gcount());
}

la_int64_t SeekStream(archive*, void* client, la_int64_t offset, int whence) {
    auto* source = static_cast<StreamSource*>(client);
    // Reading up to the end leaves the fail flag set, and seekg would then refuse to move. The zip
    // reader looks for the directory at the end of the archive and jumps back to the entries, so
    // the flags must be cleared first.
    source->in->clear();
    auto dir = whence == SEEK_SET   ? std::ios::beg
               : whence == SEEK_CUR ? std::ios::cur
                                    : std::ios::end;
    source->in->seekg(offset, dir);
    if (!source->in->good())
        return ARCHIVE_FATAL;
    return static_cast<la_int64_t>(source->in->tellg());
}

ArchivePtr NewZipWriter(std::int32_t level) {
    ArchivePtr writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    // With a write callback libarchive pads the last block to its full block size by default; 1
    // keeps zero bytes from being added after the archive.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_set_format_option(writer.get(), "zip", "compression", "deflate");
    // Levels outside the range are pulled to its ends: -3 becomes 0 and 12 becomes 9.
    std::string levelText = std::to_string(std::clamp(level, 0, 9));
    // Older libarchive versions lack the option; the default level then applies.
    archive_write_set_format_option(writer.get(), "zip", "compression-level", levelText.c_str());
    return writer;
}

// Writes one entry's data from the stream through the 4096-byte buffer.
bool CopyIntoEntry(archive* writer, std::istream& input) {
    std::uint8_t buffer[kBufferSize];
    // A short count from libarchive is a failure as well. It happens when an entry with a declared
    // size receives more data than that, for example a file that grew after its size was read.
    while (std::size_t got = Core::Compression::ReadChunk(input, buffer))
        if (archive_write_data(writer, buffer, got) != static_cast<la_ssize_t>(got))
            return false;
    // Reaching the end sets the end and fail flags, so only the bad flag tells a read error from a
    // normal finish.
    return !input.bad();
}

void SetFileEntry(archive_entry* entry, const std::string& name, std::int64_t size, time_t mtime) {
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // A negative size leaves the field unset, for streams whose length is not known before they
    // are read.
    if (size >= 0)
        archive_entry_set_size(entry, size);
    archive_entry_set_mtime(entry, mtime, 0);
}

}  // namespace

bool ZIPHelper::Compress(std::istream& input, std::ostream& output) {
    ArchivePtr writer = NewZipWriter(CompressionLevel);
    if (archive_write_open(writer.get(), &output, nullptr, WriteToStream, nullptr) != ARCHIVE_OK)
        return false;
    EntryPtr entry(archive_entry_new(), archive_entry_free);
    SetFileEntry(entry.get(), kStreamEntryName, -1, 0);
    bool ok = archive_write_header(writer.get(), entry.get()) == ARCHIVE_OK &&
              CopyIntoEntry(writer.get(), input);
    // The close comes first in the expression so that it runs even after a failure. It writes the
    // zip directory, without which the archive is incomplete, and so has to precede the flush.
    ok = archive_write_close(writer.get()) == ARCHIVE_OK && ok;
    return ok && output.flush().good();
}

// Unpacks the first entry only; later entries are ignored. An archive without entries is a
// failure, while an empty first entry succeeds and writes nothing. The input must be seekable, and
// after a failure the output may already hold part of the data.
bool ZIPHelper::DeCompress(std::istream& input, std::ostream& output) {
    auto source = std::make_unique<StreamSource>();
    source->in = &input;
    ArchivePtr reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_set_read_callback(reader.get(), ReadFromStream);
    archive_read_set_seek_callback(reader.get(), SeekStream);
    archive_read_set_callback_data(reader.get(), source.get());
    if (archive_read_open1(reader.get()) != ARCHIVE_OK)
        return false;
    archive_entry* entry = nullptr;
    if (archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK)
        return false;
    char buffer[kBufferSize];
    while (true) {
        la_ssize_t got = archive_read_data(reader.get(), buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!output.write(buffer, got))
            return false;
    }
    return output.flush().good();
}

std::int64_t ZIPHelper::Compress(const std::string& inputPath, const std::string& outputPath) {
    // The answer is the uncompressed size of the input, not the size of the archive. Failure is
    // -1, so a result of 0 must not be taken for one.
    std::int64_t length = Core::FileTool::GetFileSize(inputPath);
    bool ok = Core::Compression::FileToFile(
        "ZIPHelper.Compress", inputPath, outputPath,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
    return ok ? length : -1;
}

bool ZIPHelper::DeCompress(const std::string& inputPath, const std::string& outputPath) {
    return Core::Compression::FileToFile(
        "ZIPHelper.DeCompress", inputPath, outputPath,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}

ZIPHelper::Bytes ZIPHelper::Compress(std::span<const std::uint8_t> bytes) {
    return Core::Compression::BytesToBytes(
        "ZIPHelper.Compress", bytes,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
}

std::optional<ZIPHelper::Bytes> ZIPHelper::DeCompress(std::span<const std::uint8_t> bytes,
                                                      std::int64_t size) {
    return Core::Compression::BytesToSizedBytes(
        "ZIPHelper.DeCompress", bytes, size, true,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}

std::optional<ZIPHelper::Bytes> ZIPHelper::Compress(const std::string& path) {
    return Core::Compression::FileToBytes(
        "ZIPHelper.Compress", path,
        [](std::istream& in, std::ostream& out) { return Compress(in, out); });
}

bool ZIPHelper::DeCompress(std::span<const std::uint8_t> bytes, const std::string& outputPath) {
    return Core::Compression::BytesToFile(
        "ZIPHelper.DeCompress", bytes, outputPath,
        [](std::istream& in, std::ostream& out) { return DeCompress(in, out); });
}

bool ZIPHelper::ZipCompress(const std::string& folder, const std::string& zipPath,
                            const std::string& searchPattern, std::int32_t level) {
    auto files =
        Core::FileTool::GetAllFilePaths(folder, searchPattern, Core::SearchOption::AllDirectories);
    // Sorting makes the order of the entries independent of the order in which the folder was
    // listed.
    std::sort(files.begin(), files.end());
    // The archive is never packed into itself.
    std::error_code ec;
    // The comparison is by file identity, so another spelling of the path or a link to the archive
    // matches as well. When zipPath does not exist yet, equivalent reports an error through ec and
    // answers false, and the file stays in the list.
    std::erase_if(files, [&](const std::string& file) {
        return std::filesystem::equivalent(file, zipPath, ec);
    });
    return ZipCompress(folder, files, zipPath, level);
}

bool ZIPHelper::ZipCompress(const std::string& folder, const std::vector<std::string>& files,
                            const std::string& zipPath, std::int32_t level) {
    // Must be declared before the writer: on an early return the writer is destroyed first, and
    // freeing it can still send data to this stream.
    Core::Compression::AtomicFileStream output(zipPath);
    if (!output.Open()) {
        Logger::LogError("ZIPHelper.ZipCompress,cannot create {0}: {1}", zipPath, output.error());
        return false;
    }
    ArchivePtr writer = NewZipWriter(level);
    // WriteToStream casts the untyped pointer back to std::ostream*, so exactly that type has to
    // go in; a pointer to the derived class could hold a different address.
    if (archive_write_open(writer.get(), static_cast<std::ostream*>(&output), nullptr,
                           WriteToStream, nullptr) != ARCHIVE_OK)
        return false;
    std::string prefix = folder;
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    for (const std::string& file : files) {
        // Entry names are relative to the folder: with folder "/data/ui/" the prefix is
        // "/data/ui", and "/data/ui/a/b.png" becomes "/a/b.png", then "a/b.png". A path that does
        // not begin with the prefix keeps its full length apart from leading slashes.
        std::string name = file.rfind(prefix, 0) == 0 ? file.substr(prefix.size()) : file;
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        struct statx info {};
        std::ifstream in(file, std::ios::binary);
        if (name.empty() ||
            ::statx(AT_FDCWD, file.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) !=
                0 ||
            !in) {
            Logger::LogError("ZIPHelper.ZipCompress,cannot read {0}", file);
            return false;
        }
        EntryPtr entry(archive_entry_new(), archive_entry_free);
        // The entry is dated by the earlier of modification and creation time: modified at 1000
        // and created at 900 gives 900. Not every file system reports a creation time, hence the
        // test of the mask.
        time_t dated = info.stx_mtime.tv_sec;
        if ((info.stx_mask & STATX_BTIME) && info.stx_btime.tv_sec < dated)
            dated = info.stx_btime.tv_sec;
        SetFileEntry(entry.get(), name, static_cast<std::int64_t>(info.stx_size), dated);
        // The header must precede the data, and writing it also finishes the previous entry. One
        // file that cannot be packed ends the whole run before Commit.
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            !CopyIntoEntry(writer.get(), in)) {
            Logger::LogError("ZIPHelper.ZipCompress,cannot pack {0} into {1}", file, zipPath);
            return false;
        }
    }
    // Closing writes the zip directory into the output, so it must come before Commit; if it
    // fails, Commit is not called.
    if (archive_write_close(writer.get()) != ARCHIVE_OK || !output.Commit()) {
        Logger::LogError("ZIPHelper.ZipCompress,cannot write {0}", zipPath);
        return false;
    }
    return true;
}

bool ZIPHelper::ZipDecompress(const std::string& zipPath, const std::string& targetFolder) {
    std::string error;
    if (!Core::Compression::ExtractArchive(zipPath, Core::Compression::ArchiveFormat::Zip,
                                           targetFolder, {}, error)) {
        Logger::LogError("ZIPHelper.ZipDecompress,{0}: {1}", zipPath, error);
        return false;
    }
    return true;
}
