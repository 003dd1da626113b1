#pragma once
// The demo publisher: an HTTP server that answers what the update machine and the report
// component of developer editions ask their publisher's host (a base URL such as
// "http://127.0.0.1:PORT/"):
//
//   POST server/isDeliver      the deliver check: {"s":STATE}, state 0 (normal) unless set
//   GET  res/and/NAME          the file NAME under the root folder (version record
//                              "versionData.txt", update packages "update.upkN", ...), with
//                              single byte ranges (206; 416 for a range at or after the end)
//   POST log/NAME              a device report: answered 200 and recorded with its fields
//
// NAME must be a plain relative path (the one join-under-root rule): anything else, a
// missing file and a folder answer 404, so nothing outside the root is ever read. Every
// other request answers 404 as well.
//
// Threads: the server runs on its own thread pool from Start to Stop; every operation may be
// called from any thread. The report listener runs on a server thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/publisher/FormFields.h"

namespace Solvane::Tools {

// One device report as it arrived.
struct PublisherReport {
    std::string path;               // "log/activation"
    std::vector<FormField> fields;  // in the order sent; the values may hold device ids
    std::vector<std::string> FieldNames() const;
};

// What the publisher answered so far.
struct PublisherCounts {
    std::size_t deliverChecks = 0;
    std::size_t versionRecords = 0;  // answers with "versionData.txt"
    std::size_t packages = 0;        // answers with an update or split package
    std::uint64_t packageBytes = 0;  // package body bytes sent
    std::size_t otherFiles = 0;      // answers with any other file
    std::uint64_t bytesSent = 0;     // file body bytes handed to the connection, packages included
    std::size_t rangeRequests = 0;   // file requests with a Range header
    std::size_t refusedRanges = 0;   // of those, answered 416
    std::size_t reports = 0;
    std::size_t notFound = 0;  // 404 answers
};

class Publisher {
public:
    static constexpr std::string_view kDeliverPath = "/server/isDeliver";
    static constexpr std::string_view kFilesPath = "/res/and/";
    static constexpr std::string_view kReportsPath = "/log/";
    // The newest reports kept for Reports(); older ones are only counted.
    static constexpr std::size_t kMaxKeptReports = 4096;
    static constexpr std::chrono::milliseconds DEFAULT_WAIT{10000};

    using ReportListener = std::function<void(const PublisherReport&)>;

    explicit Publisher(std::filesystem::path root, std::string host = "127.0.0.1");
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Listens and starts serving; false (logged) when the root is not a folder or the
    // address cannot be bound. Port 0 picks a free one. A publisher serves once: Start
    // after Stop answers false.
    bool Start(std::uint16_t port = 0);
    // Stops serving and joins the server's threads; the counts and reports stay readable.
    void Stop();

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    // "http://HOST:PORT/": the publisher's host as an edition names it.
    std::string BaseUrl() const;

    // The deliver state of later deliver checks.
    void SetDeliverState(int state);
    // Told of each report after it is recorded, on the server thread that received it.
    void SetReportListener(ReportListener listener);

    PublisherCounts Counts() const;
    std::vector<PublisherReport> Reports() const;
    // Waits until n reports have arrived; false when the limit passed first.
    bool WaitForReports(std::size_t n, std::chrono::milliseconds limit = DEFAULT_WAIT) const;

private:
    struct Server;

    std::filesystem::path root_;
    std::string host_;
    std::uint16_t port_ = 0;
    std::unique_ptr<Server> server_;
};

}  // namespace Solvane::Tools
