// The front end's progress texts: the unit chosen from the pending download size and the
// texts of each progress report.
//
// Numbers: "F1" and "F2" are fixed one and two decimals, rounded to nearest from the exact
// binary value (ties to even); the empty format is the shortest fixed-point text that reads
// back as the same single-precision value ("0.29296875", "0.5", "1").

#include <charconv>
#include <string>

#include "delivery/AssetsBehaviour.h"

namespace {

constexpr std::int64_t kMegabyteFrom = 500;
constexpr std::int64_t kOneDecimalAbove = 10485759;

std::string Amount(float value, const std::string& format) {
    // Large enough for any fixed-point float (up to 39 integer digits and the fraction).
    char buffer[128];
    std::to_chars_result result;
    if (format == "F1")
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    else if (format == "F2")
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

}  // namespace

void AssetsBehaviour::SetLoadingTotal(std::int64_t pendingSize) {
    if (pendingSize >= kMegabyteFrom) {
        unit = 1048576;
        totalDes = "MB";
        unitDes = pendingSize > kOneDecimalAbove ? "F1" : "F2";
    } else {
        unit = 1024;
        totalDes = "KB";
        unitDes.clear();
    }
}

void AssetsBehaviour::Progerss(std::int64_t done, std::int64_t total) {
    if (total == 0)
        return;
    if (_loadPanel)
        _loadPanel->SetSliderValue(
            static_cast<float>(static_cast<double>(done) / static_cast<double>(total)));
    std::string text;
    switch (currentState_) {
        case UpdateState::load:
        case UpdateState::code:
            // "{0}{1}/{2}{3}": state text, done, "/", total, unit label.
            text = state + Amount(static_cast<float>(done) / unit, unitDes) + "/" +
                   Amount(static_cast<float>(total) / unit, unitDes) + totalDes;
            break;
        case UpdateState::preload:
            if (machine().GetDeliverState() != 1)
                text = state + std::to_string(done) + "/" + std::to_string(total);
            break;
        case UpdateState::deCodeApp:
            text = state;
            break;
        default:
            break;
    }
    if (_loadPanel)
        _loadPanel->SetLoading(text);
}
