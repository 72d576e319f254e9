// The bytes of the device's media storage, kept instead of walked: the regular files below a set
// of folders (links not followed), as a fresh walk would add them up. The folders are watched
// (inotify) and the total follows every change made in them, by the gallery service or anyone
// else, as the change's event is read at the next query. Without watches (none can be set)
// every query walks the folders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Bytes of the regular files below the folders (each resolved, ending in '/', none inside
// another); the set may change between calls.
uint64_t MediaBytes(const std::vector<std::string>& folders);

// Reads the changes that happened since the last call without answering (the idle work calls
// it, so that the plug-in's next query has less to read).
void CatchUpMediaBytes();

} // namespace host
