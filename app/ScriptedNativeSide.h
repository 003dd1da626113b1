#pragma once
// A run of the host as an Android device whose native side (the host activity and the SDKs
// behind it) is the recording stand-in scripted from a JSON file: what the platform bridge
// asks of the device, and what the device answers, can be watched from a desktop.

#include <memory>
#include <string>

#include "engine/FakeNativeSide.h"

// Reads the script and installs the side; none (with an error line) when it cannot be read.
std::shared_ptr<engine::FakeNativeSide> InstallScriptedNativeSide(const std::string& path);
// Prints every native call of the run, one a line.
void PrintNativeCallLog(const engine::FakeNativeSide& side);
