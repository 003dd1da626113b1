#pragma once
// Chooses the address and the address family a game connection dials. A platform that
// translates addresses (IPv6-only networks) answers through GetIPv6; this host answers the
// address unchanged, with the family of its numeric form.

#include <string>

namespace Solvane::Net {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

class IPv6SupportMidleware {
public:
    // The address, "&&" and the family: "ipv6" for a numeric IPv6 address, else "ipv4".
    // The port is not used.
    static std::string GetIPv6(const std::string& host, const std::string& port);

    // The address to dial and its family: by default serverIp and IPv4; when GetIPv6 answers
    // at least two "&&"-separated parts and the second is "ipv6", the first part and IPv6.
    static void GetIPType(const std::string& serverIp, const std::string& serverPorts,
                          std::string& newServerIp, AddressFamily& family);
};

}  // namespace Solvane::Net
