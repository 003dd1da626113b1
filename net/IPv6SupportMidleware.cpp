/*
 * Picks the address and family to dial by building a tagged answer in GetIPv6 and taking it apart
 * again in GetIPType. The text form between the two is the contract: address, "&&", family.
 */
#include "net/IPv6SupportMidleware.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <exception>
#include <vector>

#include "host/core/Logger.h"

namespace Solvane::Net {

namespace {

// The separator must not be empty, or from would never advance. Empty pieces are kept, so the
// result has at least one part.
std::vector<std::string> SplitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(separator, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

}  // namespace

std::string IPv6SupportMidleware::GetIPv6(const std::string& host, const std::string& /*port*/) {
    in6_addr address{};
    // inet_pton answers 1 only for a numeric address: "::1" gives "::1&&ipv6", while a host name
    // is tagged ipv4.
    bool numericV6 = ::inet_pton(AF_INET6, host.c_str(), &address) == 1;
    return host + (numericV6 ? "&&ipv6" : "&&ipv4");
}

void IPv6SupportMidleware::GetIPType(const std::string& serverIp, const std::string& serverPorts,
                                     std::string& newServerIp, AddressFamily& family) {
    // Set before anything can fail, so an early return or an exception from GetIPv6 leaves usable
    // defaults.
    newServerIp = serverIp;
    family = AddressFamily::InterNetwork;
    try {
        std::string answer = GetIPv6(serverIp, serverPorts);
        if (answer.empty()) {
            return;
        }
        std::vector<std::string> parts = SplitOn(answer, "&&");
        if (parts.size() >= 2 && parts[1] == "ipv6") {
            newServerIp = parts[0];
            family = AddressFamily::InterNetworkV6;
        }
    } catch (const std::exception& e) {
        Logger::LogError(std::string("GetIPv6 error:") + e.what());
    }
}

}  // namespace Solvane::Net
