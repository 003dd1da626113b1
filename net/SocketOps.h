#pragma once
// The few POSIX socket steps the game connections use, with errno answers.

#include <sys/socket.h>

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

#include "net/IPv6SupportMidleware.h"

namespace Solvane::Net::SocketOps {

// A numeric address of the family and a port in 0..65535 as a socket address; false
// for anything else (host names are not looked up).
bool NumericAddress(const std::string& ip, std::int32_t port, AddressFamily family,
                    sockaddr_storage& address, socklen_t& length);

// A non-blocking stream socket of the family with the receive buffer requested; -1 and
// errno on failure.
int OpenStream(AddressFamily family, int receiveBuffer);

// Starts a connect: 0 (connected at once), EINPROGRESS, or the errno of the failure.
int StartConnect(int fd, const sockaddr_storage& address, socklen_t length);

// Whether a connect errno is the socket layer's answer about the peer (refused,
// unreachable, timed out) rather than an attempt that could not start.
bool IsConnectOutcome(int error);

// Waits for a started connect: 0 on success, its errno on failure, -1 when stopped.
int AwaitConnect(int fd, std::stop_token stop, int pollMillis);

// Makes the socket blocking again (writes then block the sending thread).
bool SetBlocking(int fd);

// Writes every byte with MSG_NOSIGNAL: 0, or the errno of the failed write.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Writes every byte with MSG_NOSIGNAL, never waiting longer than timeoutMillis in all for
// the socket to take them: 0, ETIMEDOUT when the time ran out, or the errno of the failed
// write. written (when given) receives the bytes that went out.
int WriteAllWithin(int fd, std::span<const std::uint8_t> bytes, int timeoutMillis,
                   std::size_t* written = nullptr);

// Waits up to timeoutMillis for bytes (or an end) to read; whether the socket is readable.
bool WaitReadable(int fd, int timeoutMillis);

// The name of a connect outcome: "Success", "ConnectionRefused", "TimedOut", ...
std::string OutcomeName(int error);

std::string ErrorText(int error);

}  // namespace Solvane::Net::SocketOps
