// The host side of the platform: what the simulator and the tests use to drive the device
// services that the plug-ins see through Platform/include. Not visible to the plug-ins.
#pragma once
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

// ---- clock -----------------------------------------------------------------------------
// Virtual by default: it moves only by AdvanceClock and by CKernelMPI::TaskSleep.
// In real time it is the monotonic clock since the process started.
void SetRealtime(bool realtime);
bool IsRealtime();
uint32_t Now();                       // the clock every CKernelMPI reads, in ms
void AdvanceClock(uint32_t ms);       // virtual clock only (real time: only runs the hooks)
void ResetClock();                    // virtual clock back to 0 (tests)
// Called whenever the clock moves (by frames or sleeps), with the new time; services that
// play on the clock (audio, video, sequencer) hook in here. Returns a handle for removal.
// A long move is cut into steps of at most kClockHookStepMs, with the hooks run after each.
// Hooks run on the thread that moved the clock; a hook may add or remove hooks.
const uint32_t kClockHookStepMs = 10;
typedef void (*ClockHook)(uint32_t nowMs, void* context);
int AddClockHook(ClockHook hook, void* context);
void RemoveClockHook(int handle);

// ---- input events (delivered synchronously to the registered listeners) ----------------
void PostButtons(uint32_t pressedMask);       // the full mask of the buttons pressed now
void PostTouch(uint16_t state, int16_t x, int16_t y);
void PostPower(uint32_t state);
void PostOrientation(int32_t orientation);
uint32_t CurrentButtons();
int32_t CurrentOrientation();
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
    uint64_t live = 0;        // bytes taken by live blocks, headers and rounding included
    uint64_t peak = 0;
    uint32_t blocks = 0;      // live blocks
    uint32_t refused = 0;     // allocations that did not fit
    bool destroyed = false;
};
void SetPoolEnforcement(bool enforce);   // default on: a pool never hands out more than its size
std::vector<PoolStats> Pools();          // every pool made since start, in creation order

// ---- device, system data ---------------------------------------------------------------
// An option left at its "from the device" value takes the device.json setting, or the
// built-in default when device.json has none (locale "en-us", player 0, platform type 4).
const int kFromDevice = INT_MIN;
struct DeviceOptions {
    std::string deviceDir;       // the device folder ("" = the bundled sample device)
    std::string titlePath;       // the title's folder ("" = from device.json "titles", see below)
    std::string packageId;       // "" = from device.json "titles", else the stem
    std::string appStem;         // the plug-in's name without "lib" and ".so" ("App")
    std::string locale;          // "" = from the device
    int player = kFromDevice;
    int platformType = kFromDevice;
    int orientation = 0;
    bool accelerometer = true;
};
// Reads deviceDir/device.json (settings) and applies the options; false with a message.
// A title not listed in "titles" lives in <device>/Titles/<stem>/ with the stem as package id.
// Device() gives the options in effect: every path absolute and ending in "/", every value set.
// Without a ConfigureDevice call the bundled sample device is used.
bool ConfigureDevice(const DeviceOptions& options, std::string* error);
const DeviceOptions& Device();
// The device.json settings beyond the options.
struct DeviceSettings {
    uint64_t bulkFreeBytes = 200ull << 20;
    uint64_t storageBytes = 512ull << 20;
    std::map<std::string, std::string> fonts;   // font name -> file (relative to the device) or pattern
};
const DeviceSettings& Settings();
// Test hook: the free bytes of the bulk storage from now on, in place of the device's
// "bulkFreeBytes"; kDeviceFreeBytes returns to the device's value.
const uint64_t kDeviceFreeBytes = ~0ull;
void SetBulkFreeBytes(uint64_t bytes);
// The sample device folder of the source tree (ends in "/").
std::string BundledDeviceDir();

// ---- display ---------------------------------------------------------------------------
// Composites the registered planes into a 320 x 240 RGBA picture (R, G, B, A bytes).
void CompositeScreen(std::vector<uint8_t>& rgba);
// Composites the registered planes over a 320 x 240 RGBA picture already in rgba.
void CompositePlanesOver(std::vector<uint8_t>& rgba);
const int kScreenWidth = 320;
const int kScreenHeight = 240;
int SwapCount();
int InvalidateCount();
bool OpenGLEnabled();              // last DisableOpenGL / EnableOpenGL (true by default)
int OpenGLSwitches();              // DisableOpenGL and EnableOpenGL calls
int PlaneCount();                  // display handles that exist now
// Writes an RGBA picture as PNG; false with a message.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error);
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
             std::string* error);

// ---- outputs -----------------------------------------------------------------------------
// The folder the recorders write into ("" for none). Services that record (audio.log,
// audio.wav, activity.log) register a finisher that runs at FinishOutputs, in registration
// order, once per FinishOutputs; registering the same finisher again keeps one. Without an
// output folder FinishOutputs runs nothing.
void SetOutputDir(const std::string& dir);
const std::string& OutputDir();
typedef void (*Finisher)(const std::string& outputDir);
void AddFinisher(Finisher finisher);
void FinishOutputs();

// ---- idle work -----------------------------------------------------------------------------
// What the host services do between frames, outside the plug-in's Update, as the device's own
// services do in the background: the gallery service makes pictures ahead (GalleryIO.h), one
// every kGalleryIdleStepMs of the clock given, the time not spent carried over to the next
// call. Runs on a host thread of its own and returns when that work is done, so it never runs
// while the caller does. devsim calls it after every frame (unless --no-idle-work).
const uint32_t kGalleryIdleStepMs = 50;
void RunIdleWork(uint32_t nowMs);
void ResetIdleWork();   // forgets the listing, the requests and the time saved up (tests)

} // namespace host
