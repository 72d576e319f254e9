// Helpers shared by the media store's source files: its assertion report and the
// little-endian words of its files.
#pragma once
#include <BaseUtils.h>
#include <SystemTypes.h>

#include <string>
#include <vector>

namespace mediacenter {

// The assertion reports name the store's source as the system knows it.
const char* const kSourcePath = "GeneralLibrary/Src/MediaCenter/MediaCenter";

inline void Check(bool ok, const char* text, int line, const char* function)
{
    if (!ok)
        BaseUtils::Assert(text, kSourcePath, line, function);
}

inline void PutInt(std::string& out, Tovrel::Ondra::U32 v)
{
    for (int b = 0; b < 4; ++b)
        out.push_back((char)(v >> (8 * b)));
}

// The word at `at`; the caller has checked that four bytes are there.
inline Tovrel::Ondra::U32 GetInt(const std::vector<unsigned char>& d, std::size_t at)
{
    Tovrel::Ondra::U32 u = 0;
    for (int b = 0; b < 4; ++b)
        u |= (Tovrel::Ondra::U32)d[at + b] << (8 * b);
    return u;
}

} // namespace mediacenter

#define MC_ASSERT(cond, text) mediacenter::Check((cond), (text), __LINE__, __PRETTY_FUNCTION__)
