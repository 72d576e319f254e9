// File-system helpers of the platform, the platform type and the assertion routine.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

enum tFileSelect {
    kFileSelectFiles = 0,
    kFileSelectDirectories = 1,
    kFileSelectAll = 2
};

// Called once per entry with its full path (folder + "/" + name); answer 1 to go on, 0 to stop.
typedef int (*tEnumFolderCallback)(const char* path, void* context);

class BaseUtils {
public:
    static BaseUtils* Instance();

    bool DirectoryExists(const Glib::ustring& path);
    bool FileExists(const Glib::ustring& path);
    bool FileIsDir(const Glib::ustring& path);
    // Lists a folder (never "." or ".."), in byte order of the names, synchronously: select 0
    // gives files (everything that is not a folder), 1 folders, 2 both. False when the folder
    // cannot be read.
    bool EnumFolder(const Glib::ustring& dir, tEnumFolderCallback callback, tFileSelect select,
                    void* context);
    // Removes a file or an empty folder; 0 on success.
    int RM(const Glib::ustring& path);
    // Removes a file or a folder with everything in it, without a command shell; symbolic
    // links are removed themselves, never followed. A missing path is no error. 0 on success.
    int RemoveTree(const Glib::ustring& path);
    // Creates the folder and its missing parents; true when it exists afterwards.
    bool CreateDirectory(const Glib::ustring& path);
    // Free bytes of the bulk storage: the device's "bulkFreeBytes" (default 200 MiB).
    Tovrel::Ondra::U64 GetBulkFreeBytes();
    int GetPlatformType();

    // The system's assertion routine: prints "<file>:<line>: <function>: Assertion `<condition>'
    // failed." to standard error and standard output, then stops (abort).
    [[noreturn]] static void Assert(const char* condition, const char* file, int line,
                                    const char* function);

private:
    BaseUtils();
};
