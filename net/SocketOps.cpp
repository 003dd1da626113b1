/*
 * Wraps the POSIX calls for opening, connecting, waiting on and writing to stream sockets, and
 * mostly returns errno values instead of throwing. A connect starts on a non-blocking socket,
 * AwaitConnect waits for its result in short polls, and SetBlocking can then restore plain
 * blocking use. The functions keep no state, so the caller owns each descriptor and closes it.
 * Interrupted sends are retried here rather than reported.
 */
#include "net/SocketOps.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace Solvane::Net::SocketOps {

bool NumericAddress(const std::string& ip, std::int32_t port, AddressFamily family,
                    sockaddr_storage& address, socklen_t& length) {
    if (port < 0 || port > 65535) {
        return false;
    }
    // Clears the fields not set below, such as the IPv6 flow and scope values.
    address = {};
    if (family == AddressFamily::InterNetworkV6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
        // inet_pton gives 0 for text that is no address and -1 for an unknown family, so only 1
        // counts. On false, address and length have already been overwritten.
        return ::inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1;
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    // Ports travel high byte first: 8080 is 0x1F90 and is stored as 1F 90.
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in);
    return ::inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1;
}

int OpenStream(AddressFamily family, int receiveBuffer) {
    int domain = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    int fd = ::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A smaller buffer than asked is no failure; the framer reads in pieces anyway.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    return fd;
}

int StartConnect(int fd, const sockaddr_storage& address, socklen_t length) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return errno;
        }
    }
}

// Success and a connect still in progress count as outcomes too; an errno such as EINVAL does not.
bool IsConnectOutcome(int error) {
    switch (error) {
        case 0:
        case EINPROGRESS:
        case ECONNREFUSED:
        case ETIMEDOUT:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
        case ECONNRESET:
        case ECONNABORTED:
            return true;
        default:
            return false;
    }
}

int AwaitConnect(int fd, std::stop_token stop, int pollMillis) {
    while (!stop.stop_requested()) {
        pollfd entry{fd, POLLOUT, 0};
        // Each wait lasts at most pollMillis, which bounds how long a stop request goes unnoticed.
        int ready = ::poll(&entry, 1, pollMillis);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (ready == 0) {
            continue;
        }
        int error = 0;
        socklen_t size = sizeof(error);
        // Becoming writable only shows that the connect has ended. SO_ERROR tells how, with 0 for
        // success.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
            return errno;
        }
        return error;
    }
    // Errno values are positive, so -1 can't be mistaken for a connect error.
    return -1;
}

bool SetBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    // Clears only O_NONBLOCK and writes the other status flags back as they were.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (wrote > 0) {
            // send may take only part: if 300 of 1000 bytes went out, the next round offers the
            // 700 from offset 300.
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A send that takes nothing is treated as a broken pipe, since repeating it could loop
        // forever.
        return wrote < 0 ? errno : EPIPE;
    }
    return 0;
}

int WriteAllWithin(int fd, std::span<const std::uint8_t> bytes, int timeoutMillis,
                   std::size_t* written) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole write. With a limit of 1000 ms and 400 ms already used, the
    // next poll waits at most 600. The steady clock ignores changes to the system time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMillis);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        ssize_t wrote =
            ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote == 0) {
            error = EPIPE;
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than one millisecond left already counts as timed out.
        if (left.count() <= 0) {
            error = ETIMEDOUT;
            break;
        }
        pollfd entry{fd, POLLOUT, 0};
        // A poll that times out or is interrupted goes back to send, which gets one more try
        // before the deadline is checked again.
        if (::poll(&entry, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            error = errno;
            break;
        }
    }
    // Filled in on failure as well, so the caller can tell an untouched stream from one holding
    // part of a frame.
    if (written != nullptr) {
        *written = done;
    }
    return error;
}

bool WaitReadable(int fd, int timeoutMillis) {
    pollfd entry{fd, POLLIN, 0};
    // An error or hang-up also counts as readable, so the next read must handle it; a failed poll
    // gives false.
    return ::poll(&entry, 1, timeoutMillis) > 0;
}

std::string OutcomeName(int error) {
    switch (error) {
        case 0:
            return "Success";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case ETIMEDOUT:
            return "TimedOut";
        case ENETUNREACH:
        case ENETDOWN:
            return "NetworkUnreachable";
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return "HostUnreachable";
        case ECONNRESET:
            return "ConnectionReset";
        case ECONNABORTED:
            return "ConnectionAborted";
        default:
            return ErrorText(error);
    }
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

}  // namespace Solvane::Net::SocketOps
