// Atomic writes: the file is either complete or absent. "w" and "wb" replace the file,
// "a" appends to its current content; the file is committed by fcloseAtomic.
#pragma once
#include <cstdio>

FILE* fopenAtomic(const char* path, const char* mode);
int fcloseAtomic(FILE* file);
