/*
 * Checks how an IPv4 address is chosen for the machine. The real lookup depends on where the test
 * runs, so only the form of its answer is checked, while the choice among several addresses is
 * tested on hand-built addrinfo lists. Add4 and Add6 fill such a list, and Link comes last to turn
 * it into a chain.
 */
#include "net/NetUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

namespace {

using Solvane::Net::NetUtil;

TEST(NetUtil, GetAddressIPIsEmptyOrAnIPv4Address) {
    std::string address = NetUtil::GetAddressIP();
    if (!address.empty()) {
        in_addr parsed{};
        EXPECT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    }
}

// A hand-made address list: the entries are linked in the order given.
struct AddressList {
    std::vector<sockaddr_in> ipv4;
    std::vector<sockaddr_in6> ipv6;
    std::vector<addrinfo> entries;

    void Add4(const char* text) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, text, &address.sin_addr);
        ipv4.push_back(address);
        addrinfo entry{};
        entry.ai_family = AF_INET;
        entry.ai_addrlen = sizeof(sockaddr_in);
        entries.push_back(entry);
    }
    void Add6(const char* text) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, text, &address.sin6_addr);
        ipv6.push_back(address);
        addrinfo entry{};
        entry.ai_family = AF_INET6;
        entry.ai_addrlen = sizeof(sockaddr_in6);
        entries.push_back(entry);
    }
    // The pointers are set here because a push_back in Add4 or Add6 may move the vectors'
    // elements. Each family has its own counter: entries 4, 6, 4, 6 take ipv4[0], ipv6[0],
    // ipv4[1], ipv6[1]. The result points into this object and holds until the next add.
    const addrinfo* Link() {
        std::size_t four = 0, six = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].ai_addr = entries[i].ai_family == AF_INET
                                     ? reinterpret_cast<sockaddr*>(&ipv4[four++])
                                     : reinterpret_cast<sockaddr*>(&ipv6[six++]);
            entries[i].ai_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        }
        return entries.empty() ? nullptr : entries.data();
    }
};

TEST(NetUtil, TheLastIPv4AddressOfTheListIsTaken) {
    AddressList list;
    list.Add4("10.0.0.1");
    list.Add6("fe80::1");
    list.Add4("192.168.1.20");
    list.Add6("::1");
    EXPECT_EQ(NetUtil::LastIPv4(list.Link()), "192.168.1.20");
}

TEST(NetUtil, OnlyIPv6AddressesGiveNothing) {
    AddressList list;
    list.Add6("fe80::1");
    list.Add6("2001:db8::5");
    EXPECT_EQ(NetUtil::LastIPv4(list.Link()), "");
    EXPECT_EQ(NetUtil::LastIPv4(nullptr), "");
}

}  // namespace
