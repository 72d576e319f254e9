// Host-side queries of the tutorial's platform services (sequencer, activity log, keyboard
// manager), for the simulator and the tests. Not visible to the plug-ins.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---- sequencer ---------------------------------------------------------------------------
// Every sequencer event of this process since the last clear, one readable line each, as they
// are written to sequencer.log in the output folder:
//   "<ms> start" | "<ms> clip <path>" | "<ms> missing <path>" | "<ms> pause <ms>" |
//   "<ms> marker" | "<ms> end" | "<ms> stop <entries dropped>"
// Clip paths inside the device folder are given relative to it ("Tutorials/Audio/...").
std::vector<std::string> SequencerLog();
void ClearSequencerLog();
int SequencerMarkers();      // markers whose callbacks ran since the last clear
// With true, sequencers made afterwards call their markers' callbacks from a thread of their
// own, as a device's sequencer may, instead of on the thread that moves the clock: the marker
// is handed over when it is reached and the queue goes on without waiting for the callback.
// Stop drops markers not yet delivered; the sequencer's destructor waits for the one running.
void SetSequencerMarkerThread(bool on);

// ---- activity log ------------------------------------------------------------------------
// The lines CLogFile::Append wrote in this process since the last clear ("<ms> <text>").
std::vector<std::string> ActivityRecords();
void ClearActivityRecords();

// ---- keyboard manager --------------------------------------------------------------------
// The latched pressed-button mask that KeyboardManager objects read.
uint32_t LatchedButtons();

} // namespace host
