/*
 * Finds the machine's own IPv4 address by resolving its host name and scanning the resulting list;
 * any failure ends in an empty string.
 */
#include "net/NetUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace Solvane::Net {

std::string NetUtil::GetAddressIP() {
    std::array<char, 256> name{};
    // Passing one byte less than the buffer keeps the final zero, so even a cut-off name is
    // terminated.
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return "";
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.data(), nullptr, &hints, &list) != 0) {
        return "";
    }
    // The text is copied out before the list is freed.
    std::string address = LastIPv4(list);
    ::freeaddrinfo(list);
    return address;
}

std::string NetUtil::LastIPv4(const addrinfo* list) {
    std::string last;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) {
            continue;
        }
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        std::array<char, INET_ADDRSTRLEN> text{};
        if (::inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size()) != nullptr) {
            last = text.data();
        }
    }
    return last;
}

}  // namespace Solvane::Net
