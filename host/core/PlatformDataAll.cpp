/*
 * Builds the fixed edition table and looks rows up by key. Developer and Release each fill one
 * kind of row from a few arguments and leave the other fields at the defaults of PlatformData.
 * Build lists the rows in key order, all() keeps the result for the whole run, and Find searches
 * it.
 */
#include "host/core/PlatformDataAll.h"

#include <cstdio>
#include <string>

namespace {

// Hosts and URLs are build configuration. Developer editions talk to a publisher on the
// local machine (the demo publisher serves the first one); release editions use the
// publisher's HTTPS hosts.
constexpr const char* kReleaseDomain = "solvane-game.example";

// Pads with a zero: 3 gives "03" and 13 gives "13".
std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Both content URLs lie under host, so PlatformData::Rehost moves them with it. The package names
// carry the key's number: QXIos_Dev is 13 and gets "solvane_dev_13", so renumbering a key renames
// its package.
PlatformData Developer(PlatformDataEnum id, PlatformId kind, int port, int channelId, bool useSdk) {
    PlatformData row;
    row.id = id;
    row.platformId = kind;
    row.versionType = VersionType::developer;
    row.host = "http://127.0.0.1:" + std::to_string(port) + "/";
    row.versionUrl = row.host + "res";
    row.webUrl = row.versionUrl;
    row.channelId = channelId;
    row.useSdk = useSdk;
    row.productName = "Solvane Dev";
    row.apkName = "solvane_dev_" + std::to_string(static_cast<int>(id));
    row.bundleIdentifier = "com.example.solvane.dev" + std::to_string(static_cast<int>(id));
    return row;
}

// The tag sets the row's host, content folder and package names: kind QX with number 2 gives
// "ios02", and any other kind gets "and". The content URLs sit on a separate host, so
// PlatformData::Rehost leaves them as they are.
PlatformData Release(PlatformDataEnum id, PlatformId kind, int number) {
    std::string tag = (kind == PlatformId::QX ? "ios" : "and") + TwoDigits(number);
    PlatformData row;
    row.id = id;
    row.platformId = kind;
    row.versionType = VersionType::release;
    row.host = "https://" + tag + "." + kReleaseDomain + "/";
    row.versionUrl = "https://cdn." + std::string(kReleaseDomain) + "/" + tag;
    row.webUrl = row.versionUrl;
    row.channelId = 0;
    row.useSdk = true;
    row.productName = "Solvane";
    row.apkName = "solvane_" + tag;
    row.bundleIdentifier = "com.example.solvane." + tag;
    return row;
}

std::array<PlatformData, PlatformDataAll::kRowCount> Build() {
    using E = PlatformDataEnum;
    using K = PlatformId;
    // Seven developer rows and fifteen release rows make up kRowCount. A row too many does not
    // compile, but a row too few does: the array's tail is then filled with default records whose
    // id is Orvik_Local.
    return {
        Developer(E::Orvik_Local, K::Orvik, 18080, 99999, false),
        Developer(E::Orvik_Lan, K::Orvik, 18082, 99999, false),
        Developer(E::Orvik_Test, K::Orvik, 18084, 99999, false),
        Developer(E::Orvik_Staging, K::Orvik, 18086, 99999, false),
        Developer(E::Orvik_Review, K::Orvik, 18088, 99999, false),
        Developer(E::QXAnd_Dev, K::QX_and, 18090, 88888, true),
        Developer(E::QXIos_Dev, K::QX, 18092, 99999, false),
        Release(E::QXAnd_Release01, K::QX_and, 1),
        Release(E::QXAnd_Release02, K::QX_and, 2),
        Release(E::QXAnd_Release03, K::QX_and, 3),
        Release(E::QXAnd_Release04, K::QX_and, 4),
        Release(E::QXAnd_Release05, K::QX_and, 5),
        Release(E::QXAnd_Release06, K::QX_and, 6),
        Release(E::QXAnd_Release07, K::QX_and, 7),
        Release(E::QXAnd_Release08, K::QX_and, 8),
        Release(E::QXAnd_Release09, K::QX_and, 9),
        Release(E::QXAnd_Release10, K::QX_and, 10),
        Release(E::QXAnd_Release11, K::QX_and, 11),
        Release(E::QXAnd_Release12, K::QX_and, 12),
        Release(E::QXAnd_Release13, K::QX_and, 13),
        Release(E::QXIos_Release01, K::QX, 1),
        Release(E::QXIos_Release02, K::QX, 2),
    };
}

}  // namespace

// Initialization of a local static is thread-safe, so concurrent first calls still build one
// table.
const std::array<PlatformData, PlatformDataAll::kRowCount>& PlatformDataAll::all() {
    static const auto table = Build();
    return table;
}

// Searches by id because the gaps in the keys rule out using a key as an index. The pointer refers
// to the shared const table, so a caller that wants to change a row must copy it.
const PlatformData* PlatformDataAll::Find(PlatformDataEnum key) {
    for (const auto& row : all())
        if (row.id == key)
            return &row;
    return nullptr;
}
