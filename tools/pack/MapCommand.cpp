/*
 * Turns one source, a text grid or a picture, into up to three map files. RunMapCommand reads the
 * source into memory and picks the reader by its leading bytes, not its extension; either reader
 * fills a MapText and finishes through AddAreasAndObstacles. The output folder is not touched
 * until the whole source has parsed, and each file is then written through a temporary. Side and
 * offsets travel as whole hundredths from parsing to the grid.
 */
#include "tools/pack/MapCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/PathJoin.h"
#include "tools/pack/MapPictureReader.h"

namespace Solvane::Pack {

namespace {

using Solvane::Scene::TerrainAreaIdFile;
using Solvane::Scene::TerrainGridFile;
using Solvane::Scene::TerrainObstacleFile;

// Text grids stay far below this (a 4096 by 1024 grid is about 4 MiB of text).
constexpr std::uintmax_t kMaxTextBytes = 16u * 1024 * 1024;

// Returns a view into the same buffer, so the text must outlive it. Dropping '\r' as well lets
// files with CRLF line ends parse like others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Trimming at the start of each round swallows runs of blanks, so "offset  1   2" gives exactly
// three words and never an empty one. The words are views into the caller's text.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    while (true) {
        s = Trim(s);
        if (s.empty())
            return words;
        const std::size_t end = s.find_first_of(" \t");
        words.push_back(s.substr(0, end));
        if (end == std::string_view::npos)
            return words;
        s.remove_prefix(end);
    }
}

// A world length in whole hundredths, rounded half to even; nothing when it is not a finite
// number or leaves the int32 range.
std::optional<std::int32_t> Hundredths(std::string_view word) {
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    // nearbyint follows the current rounding mode, half to even by default: "0.125" scales to 12.5
    // and becomes 12, "0.375" scales to 37.5 and becomes 38.
    const double scaled = std::nearbyint(value * 100.0);
    // Must come before the cast, since converting a double outside the int32 range is undefined
    // behaviour.
    if (scaled < -2147483648.0 || scaled > 2147483647.0)
        return std::nullopt;
    return std::int32_t(scaled);
}

std::string LineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "can't read " + path.string();
        return std::nullopt;
    }
    // Checked from the file size, so an oversized file is refused before its content is loaded.
    if (size > kMaxTextBytes) {
        error = path.string() + " is larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is tested. An empty file sets the failbit of the string stream
    // instead, so it comes back as empty text and not as a read error.
    if (!in && !in.eof()) {
        error = "can't read " + path.string();
        return std::nullopt;
    }
    return text.str();
}

// Writes next to the target and renames over it, so the old file stays in place until the new one
// is ready. Problems are reported here; callers only turn false into an exit code.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::ostream& err) {
    const auto temporary = path.string() + ".tmp";
    {
        // The enclosing block ends before the rename, so the stream is closed by the time the file
        // is moved.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            err << "solvane-pack map: can't write " << temporary << "\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        err << "solvane-pack map: can't write " << path.string() << ": " << ec.message() << "\n";
        // The message is already printed, so ec can be reused and a failed clean-up is ignored.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

// Works in two passes: the first reads the settings and collects the rows as views into the text,
// the second translates cells once the grid's size is known and within the limits. Without
// settings the side is 1.00 and the offset 0, 0.
std::optional<MapText> ParseMapText(std::string_view text, std::string& error) {
    std::int32_t side100 = 100;
    std::int32_t offsetX100 = 0;
    std::int32_t offsetY100 = 0;
    std::vector<std::string_view> rows;
    std::size_t firstRowLine = 0;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';')
            continue;
        // The line is trimmed and not empty, so there is at least one word and words[0] is valid.
        const auto words = Words(line);
        if (words[0] == "side" || words[0] == "offset") {
            if (!rows.empty()) {
                error = LineError(lineNumber, "settings must come before the grid");
                return std::nullopt;
            }
            if (words[0] == "side") {
                const auto side = words.size() == 2 ? Hundredths(words[1]) : std::nullopt;
                // The test is on the rounded value: "side 0.004" rounds to 0 and is refused, "side
                // 1.5" gives 150.
                if (!side || *side <= 0) {
                    error = LineError(lineNumber, "side needs one length of at least 0.01");
                    return std::nullopt;
                }
                side100 = *side;
            } else {
                const auto x = words.size() == 3 ? Hundredths(words[1]) : std::nullopt;
                const auto y = words.size() == 3 ? Hundredths(words[2]) : std::nullopt;
                if (!x || !y) {
                    error = LineError(lineNumber, "offset needs two numbers (grid x, grid y)");
                    return std::nullopt;
                }
                offsetX100 = *x;
                offsetY100 = *y;
            }
            continue;
        }
        if (rows.empty())
            firstRowLine = lineNumber;
        if (!rows.empty() && line.size() != rows[0].size()) {
            error = LineError(lineNumber, "every row must be as long as the first");
            return std::nullopt;
        }
        // Tested before the row is added, so the list never grows past the limit.
        if (rows.size() >= std::size_t(TerrainGridFile::MAX_CELLS_PER_SIDE) ||
            line.size() > std::size_t(TerrainGridFile::MAX_CELLS_PER_SIDE)) {
            error = LineError(lineNumber, "a grid has at most " +
                                              std::to_string(TerrainGridFile::MAX_CELLS_PER_SIDE) +
                                              " rows and cols");
            return std::nullopt;
        }
        rows.push_back(line);
    }
    if (rows.empty()) {
        error = "the text holds no grid rows";
        return std::nullopt;
    }
    // Width counts rows and height counts columns, here and in the grid file: three lines of five
    // characters give width 3 and height 5. Swapping them would transpose the map.
    const auto width = std::int32_t(rows.size());
    const auto height = std::int32_t(rows[0].size());
    // The product is taken in 64 bits so that it can't overflow before the comparison.
    if (std::int64_t(width) * height > TerrainGridFile::MAX_CELLS) {
        error = "a grid has at most " + std::to_string(TerrainGridFile::MAX_CELLS) + " cells";
        return std::nullopt;
    }

    MapText map{TerrainGridFile::Blank(width, height, offsetX100, offsetY100, side100), {}, {}};
    bool hasAreas = false;
    std::vector<std::int16_t> areas;  // row-outer order, as the area file wants
    std::map<std::int32_t, std::vector<TerrainObstacleFile::Cell>> obstacles;
    for (std::int32_t row = 0; row < width; ++row) {
        for (std::int32_t col = 0; col < height; ++col) {
            const char c = rows[std::size_t(row)][std::size_t(col)];
            // An empty slot adds nothing to areas, so that list has one entry per walkable cell,
            // not per grid cell. The row "#.3B" appends 0, 3, 0, and its last cell also joins
            // obstacle 2.
            if (c == '#')
                continue;
            std::int16_t area = 0;
            if (c >= '1' && c <= '9') {
                area = std::int16_t(c - '0');
                // Set only by a digit from 1 to 9. A grid without one has nothing but zeros in
                // areas and gets no area file.
                hasAreas = true;
            } else if (c >= 'A' && c <= 'Z') {
                // A is obstacle 1 and Z is 26. The cell still reaches SetCell below, so an
                // obstacle cell is walkable ground of area 0.
                obstacles[c - 'A' + 1].push_back({row, col});
            } else if (c != '.') {
                error = LineError(firstRowLine + std::size_t(row),
                                  std::string("unknown cell '") + c + "'");
                return std::nullopt;
            }
            map.grid.SetCell(row, col, true);
            areas.push_back(area);
        }
    }
    AddAreasAndObstacles(map, std::move(areas), hasAreas, std::move(obstacles));
    return map;
}

// Fills an optional only when the source marked something; RunMapCommand takes an empty one as the
// order to delete that file. The areas must be in row order with one entry per walkable cell.
// Obstacle records come out in ascending id, one per id, because the map is sorted.
void AddAreasAndObstacles(
    MapText& map, std::vector<std::int16_t> areas, bool hasAreas,
    std::map<std::int32_t, std::vector<TerrainObstacleFile::Cell>> obstacles) {
    if (hasAreas)
        map.area = TerrainAreaIdFile::PerCell(std::move(areas));
    if (!obstacles.empty()) {
        map.obstacles.emplace();
        for (auto& [id, cells] : obstacles)
            map.obstacles->records.push_back({id, std::move(cells)});
    }
}

int RunMapCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    // Positional SRC OUTDIR [NAME], then the picture options --side L and --offset X Y.
    Arguments positional;
    std::int32_t side100 = 100, offsetX100 = 0, offsetY100 = 0;
    // Remembers that an option was given even when its value equals the default, so a text source
    // can still be refused below.
    bool pictureOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // When the value is missing, the word falls through to the "--" branch and ends in the
        // usage message.
        if (a == "--side" && i + 1 < arguments.size()) {
            const auto side = Hundredths(arguments[++i]);
            if (!side || *side <= 0) {
                err << "solvane-pack map: --side needs one length of at least 0.01\n";
                return kExitUsage;
            }
            side100 = *side;
            pictureOptions = true;
        } else if (a == "--offset" && i + 2 < arguments.size()) {
            const auto x = Hundredths(arguments[i + 1]);
            const auto y = Hundredths(arguments[i + 2]);
            i += 2;
            if (!x || !y) {
                err << "solvane-pack map: --offset needs two numbers (grid x, grid y)\n";
                return kExitUsage;
            }
            offsetX100 = *x;
            offsetY100 = *y;
            pictureOptions = true;
        } else if (a.starts_with("--")) {
            err << "usage: solvane-pack " << kMapCommand.usage << "\n";
            return kExitUsage;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2 || positional.size() > 3) {
        err << "usage: solvane-pack " << kMapCommand.usage << "\n";
        return kExitUsage;
    }
    const std::filesystem::path source = positional[0];
    const std::string outDir = positional[1];
    const std::string name = positional.size() == 3 ? positional[2] : source.stem().string();
    // The name is joined to the output folder with suffixes added, so a slash is refused to keep
    // the files directly inside that folder.
    if (!engine::IsPlainRelativePath(name) || name.find('/') != std::string::npos) {
        err << "solvane-pack map: bad map name '" << name << "'\n";
        return kExitUsage;
    }
    std::string error;
    const auto text = ReadText(source, error);
    std::optional<MapText> map;
    if (text) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
        if (LooksLikePng(bytes)) {
            map = ParseMapPicture(bytes, side100, offsetX100, offsetY100, error);
        } else if (pictureOptions) {
            err << "solvane-pack map: --side and --offset are for pictures; a text grid sets "
                   "them in its own lines\n";
            return kExitUsage;
        } else {
            map = ParseMapText(*text, error);
        }
    }
    if (!map) {
        err << "solvane-pack map: " << source.string() << ": " << error << "\n";
        return kExitFailed;
    }
    // The result isn't tested here: a folder that couldn't be made shows up when WriteFile fails
    // to open its temporary.
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    const auto gridPath = engine::JoinUnderRoot(outDir, name);
    const auto areaPath = engine::JoinUnderRoot(outDir, name + "_areaid");
    const auto obstaclePath = engine::JoinUnderRoot(outDir, name + "_obstacle");
    // All three paths are settled before the first write, so a bad one leaves no partial set of
    // files.
    if (!gridPath || !areaPath || !obstaclePath) {
        err << "solvane-pack map: bad output folder '" << outDir << "'\n";
        return kExitUsage;
    }
    if (!WriteFile(*gridPath, map->grid.Write(), err))
        return kExitFailed;
    // With areas the condition is true when the write fails. Without them the comma expression
    // removes the old file and yields false, so a file that wasn't there is no failure. The
    // obstacle file below works the same way.
    if (map->area ? !WriteFile(*areaPath, map->area->Write(), err)
                  : (std::filesystem::remove(*areaPath, ec), false))
        return kExitFailed;
    if (map->obstacles ? !WriteFile(*obstaclePath, map->obstacles->Write(), err)
                       : (std::filesystem::remove(*obstaclePath, ec), false))
        return kExitFailed;
    out << "map " << name << ": " << map->grid.gridWidth << " rows by " << map->grid.gridHeight
        << " cols, " << map->grid.WalkableCount() << " walkable cells"
        << (map->area ? ", areas" : "") << (map->obstacles ? ", obstacles" : "") << "\n";
    return kExitOk;
}

}  // namespace Solvane::Pack
