/*
 * Hands the variable arguments to vprintf as a va_list, ignoring the colour.
 */
#include "Corvel/colorPrintf.h"

#include <cstdarg>
#include <cstdio>

void colorPrintf(EPrintfColor, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}
