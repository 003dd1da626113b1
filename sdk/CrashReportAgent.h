#pragma once
// The crash-report SDK's agent. This build carries no crash-report SDK: the agent records
// what the host asks of it, so tests can see the calls, and reports itself absent when a
// build turns it off.

#include <string>
#include <vector>

namespace sdk {

class CrashReportAgent {
public:
    static CrashReportAgent& Instance();

    bool present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }

    void SetDebugMode(bool on);
    void EnableExceptionHandler();
    void SetUserId(const std::string& userId);

    bool debugMode() const { return debugMode_; }
    bool exceptionHandlerEnabled() const { return exceptionHandler_; }
    // Every call in order, for tests ("SetDebugMode:0", "EnableExceptionHandler", ...).
    const std::vector<std::string>& calls() const { return calls_; }
    void Reset();

private:
    bool present_ = true;
    bool debugMode_ = true;
    bool exceptionHandler_ = false;
    std::vector<std::string> calls_;
};

}  // namespace sdk
