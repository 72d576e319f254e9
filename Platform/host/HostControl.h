// The host side of the platform: what the simulator and the tests use to drive the device
// services that the plug-ins see through Platform/include. Not visible to the plug-ins.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---- clock -----------------------------------------------------------------------------
// Virtual by default: it moves only by AdvanceClock and by CKernelMPI::TaskSleep.
void SetRealtime(bool realtime);
bool IsRealtime();
uint32_t Now();                       // the clock every CKernelMPI reads, in ms
void AdvanceClock(uint32_t ms);       // virtual clock only (real time: ignored)
// Called whenever the clock moves (by frames or sleeps), with the new time; services that
// play on the clock (audio, video, sequencer) hook in here. Returns a handle for removal.
typedef void (*ClockHook)(uint32_t nowMs, void* context);
int AddClockHook(ClockHook hook, void* context);
void RemoveClockHook(int handle);

// ---- input events (delivered synchronously to the registered listeners) ----------------
void PostButtons(uint32_t pressedMask);       // the full mask of the buttons pressed now
void PostTouch(uint16_t state, int16_t x, int16_t y);
void PostPower(uint32_t state);
void PostOrientation(int32_t orientation);
uint32_t CurrentButtons();
void SetAccelerometerPresent(bool present);
int ListenerCount();                           // registered listeners of all services

// ---- application manager ---------------------------------------------------------------
int PopRequests();                 // PopApp calls since the last ResetAppManager
void ResetAppManager();
void SetExitCause(uint8_t cause);
bool InactivityEnabled();          // last EnableInactivity state (true by default)
int InactivityCalls();

// ---- memory pools ------------------------------------------------------------------------
struct PoolStats {
    uint32_t handle = 0;
    uint64_t limit = 0;       // the size asked for at creation
    uint64_t live = 0;        // bytes handed out and not freed
    uint64_t peak = 0;
    uint32_t blocks = 0;      // live blocks
    uint32_t refused = 0;     // allocations that did not fit
    bool destroyed = false;
};
void SetPoolEnforcement(bool enforce);   // default on: a pool never hands out more than its size
std::vector<PoolStats> Pools();          // every pool made since start, in creation order

// ---- device, system data ---------------------------------------------------------------
struct DeviceOptions {
    std::string deviceDir;       // the device folder (ends in "/")
    std::string titlePath;       // the running title's folder (ends in "/")
    std::string packageId;
    std::string locale = "en-us";
    int player = 0;
    int platformType = 4;
    int orientation = 0;
    bool accelerometer = true;
};
// Reads deviceDir/device.json (settings) and applies the options; false with a message.
bool ConfigureDevice(const DeviceOptions& options, std::string* error);
const DeviceOptions& Device();

// ---- display ---------------------------------------------------------------------------
// Composites the registered planes into a 320 x 240 RGBA picture (R, G, B, A bytes).
void CompositeScreen(std::vector<uint8_t>& rgba);
int SwapCount();
// Writes an RGBA picture as PNG; false with a message.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error);
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
             std::string* error);

// ---- outputs -----------------------------------------------------------------------------
// The folder the recorders write into ("" for none). Services that record (audio.log,
// audio.wav, activity.log) register a finisher that runs at FinishOutputs.
void SetOutputDir(const std::string& dir);
const std::string& OutputDir();
typedef void (*Finisher)(const std::string& outputDir);
void AddFinisher(Finisher finisher);
void FinishOutputs();

} // namespace host
