// Atomic writes: the file is either the old one (or absent) or the complete new one. The stream
// writes a temporary file beside the target; fcloseAtomic flushes it to the disk and renames it
// over the target (0 on success, EOF on failure, when the target stays as it was). "w" and
// "wb" replace the file, "a" appends to its current content; other modes give null.
#pragma once
#include <cstdio>

FILE* fopenAtomic(const char* path, const char* mode);
int fcloseAtomic(FILE* file);
