// Fatal assertions through the system's assertion routine (condition, path, line, function).
#pragma once
#include <BaseUtils.h>
#include <cstdio>
#include <cstdlib>

#define VU_ASSERT(cond) \
    ((cond) ? (void)0 : BaseUtils::Assert(#cond, __FILE__, __LINE__, __PRETTY_FUNCTION__))

// The same for assertions whose reported condition text, path and line are fixed.
#define VU_ASSERT_AT(cond, text, file, line) \
    ((cond) ? (void)0 : BaseUtils::Assert((text), (file), (line), __PRETTY_FUNCTION__))

// The short form some units use: prints "Assertion failed: %s" with the condition and stops.
#define VU_ASSERT_PRINT(cond) \
    ((cond) ? (void)0 : (printf("Assertion failed: %s\n", #cond), fflush(stdout), abort()))
