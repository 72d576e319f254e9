// File-system helpers of the platform, the platform type and the assertion routine.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

enum tFileSelect {
    kFileSelectFiles = 0,
    kFileSelectDirectories = 1,
    kFileSelectAll = 2
};

// Called once per entry with its full path; answer 1 to go on, 0 to stop.
typedef int (*tEnumFolderCallback)(const char* path, void* context);

class BaseUtils {
public:
    static BaseUtils* Instance();

    bool DirectoryExists(const Glib::ustring& path);
    bool FileExists(const Glib::ustring& path);
    bool FileIsDir(const Glib::ustring& path);
    // Lists a folder (never "." or ".."), in name order, synchronously.
    bool EnumFolder(const Glib::ustring& dir, tEnumFolderCallback callback, tFileSelect select,
                    void* context);
    // Removes a file or an empty folder; 0 on success.
    int RM(const Glib::ustring& path);
    bool CreateDirectory(const Glib::ustring& path);
    // Free bytes of the bulk storage, a setting of the device.
    Tovrel::Ondra::U64 GetBulkFreeBytes();
    int GetPlatformType();

    // The system's assertion routine: prints the condition, path, line and function, then stops.
    [[noreturn]] static void Assert(const char* condition, const char* file, int line,
                                    const char* function);

private:
    BaseUtils();
};
