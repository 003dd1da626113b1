/*
 * Keeps the crash-report settings and an ordered call record in one process-wide agent; while it
 * is marked absent, requests leave both untouched.
 */
#include "sdk/CrashReportAgent.h"

namespace sdk {

CrashReportAgent& CrashReportAgent::Instance() {
    static CrashReportAgent agent;
    return agent;
}

void CrashReportAgent::SetDebugMode(bool on) {
    if (!present_)
        return;
    debugMode_ = on;
    calls_.push_back(std::string("SetDebugMode:") + (on ? "1" : "0"));
}

void CrashReportAgent::EnableExceptionHandler() {
    if (!present_)
        return;
    exceptionHandler_ = true;
    calls_.push_back("EnableExceptionHandler");
}

void CrashReportAgent::SetUserId(const std::string& userId) {
    if (!present_)
        return;
    // The id itself is not recorded in the clear.
    calls_.push_back("SetUserId:" + std::to_string(userId.size()));
}

// Assigning a fresh agent also puts presence and debug mode back to true.
void CrashReportAgent::Reset() {
    *this = CrashReportAgent{};
}

}  // namespace sdk
