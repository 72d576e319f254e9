// Small JSON files of the host platform (meta information, player profiles): read whole, written
// atomically into a folder that is created when missing.
#pragma once
#include "KRT/Value.h"
#include <string>

namespace host {

enum class JsonRead { kAbsent, kParsed, kBroken };
// Reads and parses a file; kAbsent when it does not exist, kBroken when it cannot be read or parsed
// (out is then null).
JsonRead ReadJsonFile(const std::string& path, KRT::Value& out);
// Writes the value's text atomically, creating the file's folder first; false on failure.
bool WriteJsonFile(const std::string& path, const KRT::Value& value);

} // namespace host
