// solvane-gameserver: the test game server on its own, for the demo. It answers heartbeats
// and echoes every packet until it gets SIGINT or SIGTERM.
//
//   solvane-gameserver [--port N] [--host ADDRESS]
//
// Port 0 (the default) picks a free port; the first line printed names the one in use.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/gameserver/GameServer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: solvane-gameserver [--port N] [--host ADDRESS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--port" || arg == "--host") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--host") {
                host = value;
                continue;
            }
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || port < 0 || port > 65535) {
                return Usage();
            }
            continue;
        }
        return Usage();
    }

    // Block the stop signals before any thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Solvane::Tools::GameServer server(host);
    if (!server.Start(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "solvane-gameserver: cannot listen on %s port %ld\n", host.c_str(),
                     port);
        return 1;
    }
    std::printf("solvane-gameserver listening on %s port %u\n", host.c_str(),
                static_cast<unsigned>(server.port()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    std::printf("solvane-gameserver stopped: %zu connections, %zu packets, %zu heartbeats\n",
                server.AcceptedCount(), server.ReceivedCount(), server.HeartbeatCount());
    return 0;
}
