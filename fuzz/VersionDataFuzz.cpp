// Fuzzes the version record's reader. A text it refuses leaves the record as it was; a text it
// reads gives a record whose written form reads back to the same record and writes the same
// text again, with one size per version, no version twice, and download sums that match the
// listed sizes.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "delivery/VersionData.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

bool SameFields(const VersionData& a, const VersionData& b) {
    return a.platform == b.platform && a.appVersion == b.appVersion &&
           a.appShowVersion == b.appShowVersion && a.updateShowVersion == b.updateShowVersion &&
           a.versionCode == b.versionCode && a.upVersions() == b.upVersions() &&
           a.upVersionsSize() == b.upVersionsSize();
}

void CheckQueries(const VersionData& record) {
    const auto& versions = record.upVersions();
    const auto& sizes = record.upVersionsSize();
    std::int64_t after = 0;
    for (std::size_t i = versions.size(); i-- > 0;) {
        Check(record.GetUpdateVersionSize(versions[i]) == after);
        Check(record.GetNextVersion(versions[i]) ==
              (i + 1 < versions.size() ? versions[i + 1] : -1));
        after += sizes[i];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    VersionData record;
    record.platform = "before";
    const std::string before = record.GetData();
    if (!record.SetData(text)) {
        Check(record.GetData() == before && record.initVersioned);
        return 0;
    }
    Check(!record.initVersioned);
    const auto& versions = record.upVersions();
    Check(!versions.empty() && versions.size() == record.upVersionsSize().size());
    Check(std::set<std::int32_t>(versions.begin(), versions.end()).size() == versions.size());
    // The last entry's version, which may repeat an earlier one (then it stays listed there).
    Check(std::find(versions.begin(), versions.end(), record.updateVersion) != versions.end());
    CheckQueries(record);

    const std::string written = record.GetData();
    VersionData again;
    Check(again.SetData(written));
    Check(SameFields(record, again));
    Check(again.updateVersion == versions.back());
    Check(again.GetData() == written);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes("default;3;2.1;1=0,2=4096,3=1200;2.1.7;42;"),
        ToBytes("default;1;1.0;5;1.0.0;1;"),
        ToBytes("default;1;1.0;5;1.0.0"),
        ToBytes("default;1;1.0;5;1.0.0;;"),
        ToBytes("a;b;c;d;e;f;"),
        ToBytes(";;;;;;"),
        ToBytes("p;1;s;;u;c;"),
        ToBytes("p;1;s;1=0,,2=1;u;c;"),
        ToBytes("p;1;s;1=0,2=5,1=3;u;c;"),  // the last entry repeats the first
        ToBytes("p;1;s;1=2147483647,2=2147483647,3=2147483647;u;c;"),
        ToBytes("p;1;s;1=2147483648;u;c;"),
        ToBytes("p;1;s;1=-5,2=-2147483648;u;c;"),
        ToBytes("p;2147483648;s;1;u;c;"),
        ToBytes("p;-0;s;-0=-0;u;c;"),
        ToBytes("p;1;s;1=0=7;u;c;"),
        ToBytes("p;+1;s;1;u;c;"),
        ToBytes("p;1;s;1 ;u;c;"),
        ToBytes(std::string("p\0;1;s;1;u\0;c;", 15)),
    };
}
