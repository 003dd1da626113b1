// Fuzzes the key-value list reader (the streaming-file list and stored-name maps). A list it
// reads has unique keys with no separator in them, keeps the first value of a repeated key, and
// its written form reads back to the same entries in the same order.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "delivery/DeliveryConst.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

bool HoldsSeparator(const std::string& text) {
    return text.find(',') != std::string::npos || text.find(':') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    const auto list = DeliveryConst::VerToDic(text);
    if (!list) {
        // Only an entry without ':' makes a list unreadable.
        Check(!text.empty());
        return 0;
    }
    Check(text.empty() == list->empty());
    std::set<std::string> keys;
    for (const auto& [key, value] : list->Entries()) {
        Check(!HoldsSeparator(key) && !HoldsSeparator(value));
        Check(keys.insert(key).second);
        const std::string* found = list->Find(key);
        Check(found && *found == value);
    }
    const std::string written = DeliveryConst::DicToVer(*list);
    const auto again = DeliveryConst::VerToDic(written);
    Check(again && again->Entries() == list->Entries());
    Check(DeliveryConst::DicToVer(*again) == written);
    Check(written.size() <= text.size());
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes("lua/lua.bundle:4096,gui/login.bundle:1200"),
        ToBytes("a:1,a:2"),
        ToBytes("a:1,"),
        ToBytes(","),
        ToBytes(":"),
        ToBytes("k:v:w"),
        ToBytes("k"),
        ToBytes("::,::"),
        ToBytes(std::string("a\0:b", 4)),
    };
}
