// solvane-publisher: the demo publisher on its own. It serves the publisher's files of a
// folder, answers deliver checks and records device reports until it gets SIGINT or SIGTERM.
//
//   solvane-publisher --root DIR [--host ADDRESS] [--port N]
//
// Port 0 (the default) picks a free port; the first line printed names the one in use. Each
// report prints one line with its path and its field names (never the values: they hold
// device ids); the last line sums up what was served.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/publisher/Publisher.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: solvane-publisher --root DIR [--host ADDRESS] [--port N]\n");
    return 2;
}

// Printable ASCII as it is, anything else as \xNN, so a name from outside cannot forge or
// break lines of the output.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

std::mutex outputMutex;

void PrintLine(const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintReport(const Solvane::Tools::PublisherReport& report) {
    std::string line = "solvane-publisher report " + Printable(report.path) + ":";
    for (const std::string& name : report.FieldNames())
        line += " " + Printable(name);
    PrintLine(line);
}

std::string Summary(const Solvane::Tools::PublisherCounts& c) {
    return "solvane-publisher stopped: " + std::to_string(c.deliverChecks) + " deliver checks, " +
           std::to_string(c.versionRecords) + " version records, " + std::to_string(c.packages) +
           " packages (" + std::to_string(c.packageBytes) + " bytes), " +
           std::to_string(c.otherFiles) + " other files, " + std::to_string(c.rangeRequests) +
           " range requests (" + std::to_string(c.refusedRanges) + " refused), " +
           std::to_string(c.reports) + " reports, " + std::to_string(c.notFound) + " not found";
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::string host = "127.0.0.1";
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg != "--root" && arg != "--host" && arg != "--port") || i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--host") {
            host = value;
        } else {
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
                return Usage();
        }
    }
    if (root.empty())
        return Usage();

    // Block the stop signals before any thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Solvane::Tools::Publisher publisher(root, host);
    publisher.SetReportListener(PrintReport);
    if (!publisher.Start(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "solvane-publisher: cannot serve %s on %s port %ld\n", root.c_str(),
                     host.c_str(), port);
        return 1;
    }
    PrintLine("solvane-publisher listening on " + host + " port " +
              std::to_string(publisher.port()));

    int received = 0;
    sigwait(&stopSignals, &received);
    publisher.Stop();
    PrintLine(Summary(publisher.Counts()));
    return 0;
}
