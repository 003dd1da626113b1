#pragma once
// Local network queries.

#include <string>

struct addrinfo;

namespace Solvane::Net {

class NetUtil {
public:
    // The text of the last IPv4 address in the address list of the machine's own host
    // name, or "" when it has none.
    static std::string GetAddressIP();

    // The text of the last IPv4 address in an address list, or "" when it holds none.
    static std::string LastIPv4(const addrinfo* list);
};

}  // namespace Solvane::Net
