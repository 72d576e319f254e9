// Debug service on the host: every level goes to standard output, prefixed with the module.
#include "DebugMPI.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace Tovrel { namespace Ondra {

CDebugMPI::CDebugMPI(tDebugSignature module) : mModule(module) {}
CDebugMPI::~CDebugMPI() {}
Boolean CDebugMPI::IsValid() const { return true; }

// The level is ignored. The text is formatted twice, first to measure it and then into a buffer of
// that size, so long messages are not cut.
void CDebugMPI::DebugOut(tDebugLevel, const char* format, ...) const
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy.
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    // Every message ends its line; an empty one or a formatting error prints just the module
    // prefix.
    if (text.empty() || text.back() != '\n') text += '\n';
    printf("[%u] %s", mModule, text.c_str());
    fflush(stdout);
}

}} // namespace Tovrel::Ondra
