// Atomic writes: the file is either the old one (or absent) or the complete new one. The stream
// writes a temporary file beside the target; fcloseAtomic flushes it to the disk and renames it
// over the target (0 on success, EOF on failure, when the target stays as it was). "w" and
// "wb" replace the file, "a" appends to its current content; other modes give null.
#pragma once
#include <cstdio>

FILE* fopenAtomic(const char* path, const char* mode);
int fcloseAtomic(FILE* file);
// Closes a stream of fopenAtomic without committing it: the target stays as it was.
void fabortAtomic(FILE* file);

// The change seam: every change that the media store makes on the disk (the commit of an atomic
// file, a rename, a removal) passes here, so that a test can stop the process before any one of
// them. A change counts as committed once its call has returned: the atomic close, the rename
// and the removal each flush the folder entry (fsync of the folder) before they return.
// Renames path "from" over "to"; 0 on success, -1 on failure (errno set).
int renameAtomic(const char* from, const char* to);
// Removes a file, a symbolic link (never its target) or an empty folder; 0 on success.
int removeAtomic(const char* path);

// The crash layer of the tests. Before change number n (counted from 1 since the call) the
// process ends at once with exit code kCrashExitCode. With powerLoss set, what was not yet
// committed is dropped as well: the temporary files of open atomic writes lose their content.
// n = 0 switches the layer off. The environment variable HOST_CRASH_AT_CHANGE ("n" or
// "n,power") sets the same at the first change of a process.
enum { kCrashExitCode = 86 };
void SetCrashPoint(long n, bool powerLoss);
// The number of changes that passed the seam since the last SetCrashPoint.
long ChangeCount();
