#pragma once
// What the localising label reads texts through: a text table answering a key with its
// display text, argument markers replaced by the argument texts.

#include <span>
#include <string>
#include <string_view>

namespace Core::Manager {

class IOTManager {
public:
    virtual ~IOTManager() = default;
    virtual std::string GetOT(std::string_view key, std::span<const std::string> args) const = 0;
};

}  // namespace Core::Manager
