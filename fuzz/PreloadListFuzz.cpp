// Fuzzes the preload list reader. A text of two or more characters without ';' is unreadable;
// any other text gives a list whose written form reads back to the same list (a list of one
// empty path is written as ";", which reads as no paths), with no separator inside a path.

#include <cstdint>
#include <string>
#include <vector>

#include "delivery/DeliveryConst.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    const auto list = DeliveryConst::GetComFileList(text);
    Check(list.has_value() == (text.size() < 2 || text.find(';') != std::string_view::npos));
    if (!list)
        return 0;
    for (const std::string& path : *list)
        Check(path.find(',') == std::string::npos && path.find(';') == std::string::npos);
    const std::string written = DeliveryConst::SetComFileList(*list);
    const auto again = DeliveryConst::GetComFileList(written);
    Check(again.has_value());
    if (*list == std::vector<std::string>{""})
        Check(again->empty());
    else
        Check(*again == *list);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes(";shader/shader,common/common"),
        ToBytes(";a,,b"),
        ToBytes(";"),
        ToBytes("a"),
        ToBytes("ab"),
        ToBytes(";;"),
        ToBytes("x;a;b"),
        ToBytes(";,"),
        ToBytes(""),
    };
}
