// The device folder a run works on, and the output folder's leftovers.
#pragma once
#include <string>
#include <vector>

#include "KRT/Value.h"

namespace devsim {

// The device.json keys devsim knows; others are reported (a typo would be ignored otherwise).
// "name" for a top-level key, "titles.STEM.name" for a key of a title's entry.
std::vector<std::string> UnknownDeviceKeys(const KRT::Value& settings);

// Copies the device folder `from` into the new folder `to` (links are followed, so the copy
// holds files only); false with a message.
bool CopyDevice(const std::string& from, const std::string& to, std::string* error);
// Removes a folder and everything in it (links are removed, not followed).
void RemoveTree(const std::string& path);

// A path inside `dir` (both absolute, `dir` ending in "/") moved to the same place under
// `copy`; any other path unchanged.
std::string MapInto(const std::string& path, const std::string& dir, const std::string& copy);

// Removes what an earlier run wrote into the output folder: *.png, run.json, answer.json and
// the recorders' files. Other files stay.
void ClearOutputs(const std::string& outDir);

} // namespace devsim
