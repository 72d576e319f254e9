// Running the simulator from a test, and temporary folders for its outputs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRT/Value.h"

struct DevsimResult {
    int exitCode = -1;          // devsim's exit status; -1 when it could not be run or was killed
    std::string output;         // its standard output and standard error, as they came
    std::string outDir;         // the --out folder (default "out")
    bool hasRun = false;        // <outDir>/run.json existed and parsed
    KRT::Value run;             // its content
};

// The simulator of this build: <BUILD_ROOT>/bin/devsim.
std::string DevsimPath();
// Runs the simulator with the arguments (without the program name) and waits for it.
// A device folder given with --device is the test's own copy, which tests look into after
// the run: devsim works on it in place (--in-place is added) unless inPlaceOnGivenDevice is
// false. Without --device devsim works on a scratch copy of the bundled sample device.
DevsimResult RunDevsim(const std::vector<std::string>& args, bool inPlaceOnGivenDevice = true);

// A fresh folder under <BUILD_ROOT>/test-output/tmp, removed with everything in it at
// destruction (kept when KEEP_TEST_OUTPUT=1 is in the environment).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return mPath; }     // without a final "/"
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Copies a folder tree (files and folders; links are followed; the platform's ".thumbs" picture
// caches are left out); false when something failed.
bool CopyTree(const std::string& from, const std::string& to);
// Copies the bundled sample device (sim/device) to the folder `to`, titles installed in it
// included; title paths of its device.json that lead out of it ("../") are made absolute so
// that they still name the source tree's titles.
// Returns `to` with a final "/", or "" on failure.
std::string CopySampleDevice(const std::string& to);
// Lists (or replaces) a title in a device folder's device.json: stem -> path, package id.
bool SetDeviceTitle(const std::string& deviceDir, const std::string& stem, const std::string& path,
                    const std::string& packageId);
// Reads a whole file; "" when it cannot be read.
std::string ReadText(const std::string& path);
// Writes a whole file; false on failure.
bool WriteText(const std::string& path, const std::string& text);
