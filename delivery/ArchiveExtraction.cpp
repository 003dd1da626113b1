/*
 * Walks a zip or RAR archive twice through libarchive, each time with VisitEntries and a fresh
 * reader, since a pass consumes its reader from front to back. CheckEntry turns each header into
 * an ArchiveEntry before the pass's visitor gets it: the first visitor only skips the data, the
 * second makes folders, writes files and runs the option callbacks. A failure anywhere travels up
 * as false, with its reason in the one error string that the caller passed in.
 */
#include "delivery/ArchiveExtraction.h"

#include "delivery/AtomicFile.h"
#include "host/core/PathJoin.h"

#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

namespace Core::Compression {

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// libarchive may hold no message, and building a std::string from a null pointer is undefined,
// hence the fallback text.
std::string Why(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown error";
}

ArchivePtr OpenForReading(const std::string& path, ArchiveFormat format, std::string& error) {
    ArchivePtr reader(archive_read_new(), archive_read_free);
    // Only the requested format is registered, so the caller's choice decides how the bytes are
    // read, not a guess from the content.
    if (format == ArchiveFormat::Zip)
        archive_read_support_format_zip(reader.get());
    else
        archive_read_support_format_rar(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 16384) != ARCHIVE_OK) {
        // The message is taken while the reader still lives; returning frees it together with its
        // error text.
        error = "cannot open " + path + ": " + Why(reader.get());
        return ArchivePtr(nullptr, archive_read_free);
    }
    return reader;
}

// Gives one spelling for names of both formats: a RAR entry "ui\icons\" becomes "ui/icons".
// Backslashes in zip names stay as they are, and an entry without a name gives an empty string.
std::string EntryName(archive_entry* entry, ArchiveFormat format) {
    const char* raw = archive_entry_pathname(entry);
    std::string name = raw ? raw : "";
    if (format == ArchiveFormat::Rar)
        for (char& c : name)
            if (c == '\\')
                c = '/';
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// Describes the entry, or answers false with the reason when it may not be extracted.
bool CheckEntry(archive_entry* entry, ArchiveFormat format, const std::string& outputFolder,
                ArchiveEntry& out, std::string& error) {
    out.name = EntryName(entry, format);
    auto type = archive_entry_filetype(entry);
    // A hard link can carry the type of a regular file, so it is asked about separately. Symbolic
    // links and devices fail the type test.
    if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR)) {
        error = "entry '" + out.name + "' is neither a file nor a folder";
        return false;
    }
    auto target = Core::PathJoin::UnderRoot(outputFolder, out.name);
    if (!target) {
        error = "entry name '" + out.name + "' leaves the output folder";
        return false;
    }
    out.target = *target;
    out.isDirectory = type == AE_IFDIR;
    // The size is information for the callbacks only; WriteEntryData reads until the end of the
    // entry's data and does not depend on it.
    out.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    return true;
}

// Copies the reader's current entry block by block. Commit is reached only after the end of the
// data, so every failure before it returns without putting the file in place.
bool WriteEntryData(archive* reader, const ArchiveEntry& entry, std::string& error) {
    Core::AtomicFile file(entry.target);
    if (!file.Open()) {
        error = file.error();
        return false;
    }
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    std::int64_t written = 0;
    while (true) {
        int result = archive_read_data_block(reader, &block, &size, &offset);
        if (result == ARCHIVE_EOF)
            break;
        // A libarchive warning counts as a failure too, because anything except OK and EOF ends
        // the copy.
        if (result != ARCHIVE_OK) {
            error = "cannot read entry '" + entry.name + "': " + Why(reader);
            return false;
        }
        // Sparse entries arrive with gaps; they are not files this system writes.
        if (offset != written) {
            error = "entry '" + entry.name + "' is not contiguous";
            return false;
        }
        if (!file.Append({static_cast<const std::uint8_t*>(block), size})) {
            error = file.error();
            return false;
        }
        // Keeps the offset the next block must have: after a first block of 16384 bytes at offset
        // 0, the next is accepted only at 16384, and one at 20000 is refused as a gap.
        written += static_cast<std::int64_t>(size);
    }
    if (!file.Commit(false)) {
        error = file.error();
        return false;
    }
    return true;
}

// One pass over the archive: every entry checked, then handed to visit (which answers false
// with the reason in error to end the pass).
bool VisitEntries(const std::string& archivePath, ArchiveFormat format,
                  const std::string& outputFolder, std::string& error,
                  const std::function<bool(archive*, const ArchiveEntry&)>& visit) {
    ArchivePtr reader = OpenForReading(archivePath, format, error);
    if (!reader)
        return false;
    archive_entry* header = nullptr;
    int result;
    while ((result = archive_read_next_header(reader.get(), &header)) == ARCHIVE_OK) {
        ArchiveEntry entry;
        // The order matters: visit never sees an entry that CheckEntry refused. Whichever of the
        // two answers false has set error.
        if (!CheckEntry(header, format, outputFolder, entry, error) || !visit(reader.get(), entry))
            return false;
    }
    // The loop stops on any result but OK, and only EOF means that all headers were read. A
    // warning or a damaged header therefore fails the pass.
    if (result != ARCHIVE_EOF) {
        error = "cannot read the archive's entries: " + Why(reader.get());
        return false;
    }
    return true;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, ArchiveFormat format,
                    const std::string& outputFolder, const ExtractOptions& options,
                    std::string& error) {
    // First pass: every header, nothing written.
    if (!VisitEntries(archivePath, format, outputFolder, error,
                      [](archive* reader, const ArchiveEntry&) {
                          archive_read_data_skip(reader);
                          return true;
                      }))
        return false;

    std::error_code ec;
    std::filesystem::create_directories(outputFolder, ec);
    // The folder itself is tested, not the result of create_directories, which is also false when
    // the folder already exists.
    if (!std::filesystem::is_directory(outputFolder, ec)) {
        error = "cannot create " + outputFolder;
        return false;
    }
    return VisitEntries(
        archivePath, format, outputFolder, error, [&](archive* reader, const ArchiveEntry& entry) {
            if (entry.isDirectory) {
                std::filesystem::create_directories(entry.target, ec);
                if (!std::filesystem::is_directory(entry.target, ec)) {
                    error = "cannot create " + entry.target;
                    return false;
                }
            } else {
                if (options.beforeFile)
                    options.beforeFile(entry);
                // With overwrite on, the disk is not asked and the file is written in any case.
                // The error_code form of exists does not throw.
                bool keep = !options.overwrite && std::filesystem::exists(entry.target, ec);
                bool ok = keep ? archive_read_data_skip(reader) == ARCHIVE_OK
                               : WriteEntryData(reader, entry, error);
                // Runs before ok is looked at, so a file that failed still gets the afterFile that
                // matches its beforeFile.
                if (options.afterFile)
                    options.afterFile(entry);
                if (!ok) {
                    // A failed skip leaves no reason, unlike WriteEntryData, so one is supplied
                    // here.
                    if (error.empty())
                        error = "cannot read entry '" + entry.name + "'";
                    return false;
                }
            }
            // Filter -1 counts the raw bytes taken from the archive file, so the number compares
            // with the archive's size on disk, not with the unpacked sizes. Folder entries are
            // reported here too, though they get no beforeFile or afterFile.
            if (options.afterEntry)
                options.afterEntry(entry, archive_filter_bytes(reader, -1));
            return true;
        });
}

}  // namespace Core::Compression
