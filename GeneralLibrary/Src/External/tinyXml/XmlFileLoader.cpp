/*
 * Checks a file's tag depth with a flat scan before TinyXML may parse it. LoadXmlFileBounded reads
 * the whole file into memory, has XmlNestingWithin count the levels, and then lets the document
 * load the file again by its path. The scan uses a counter and no recursion, so its own stack use
 * does not grow with the input.
 */
#include "External/tinyXml/XmlFileLoader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool StartsWith(const char* at, const char* end, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // The length is tested first, so memcmp cannot read past the end of the text.
    return size_t(end - at) >= n && std::memcmp(at, prefix, n) == 0;
}

// The position after `close` from `at`, or the end.
const char* After(const char* at, const char* end, const char* close)
{
    const size_t n = std::strlen(close);
    for (; size_t(end - at) >= n; ++at)
        if (std::memcmp(at, close, n) == 0) return at + n;
    // An unclosed comment or section swallows the rest of the text, which ends the scan.
    return end;
}

} // namespace

bool XmlNestingWithin(const char* text, size_t size, int limit)
{
    const char* at = text;
    const char* const end = text + size;
    int depth = 0;
    while (at < end) {
        if (*at != '<') {
            ++at;
            continue;
        }
        if (StartsWith(at, end, "<!--")) {
            at = After(at + 4, end, "-->");
        } else if (StartsWith(at, end, "<![CDATA[")) {
            at = After(at + 9, end, "]]>");
        } else if (StartsWith(at, end, "<?") || StartsWith(at, end, "<!")) {
            // A declaration ends at its first '>', as the parser ends it.
            at = After(at + 2, end, ">");
        } else {
            // A tag: an opening one adds a level unless it closes itself, a closing one ends
            // one. Quoted attribute values may hold '>' and "/>".
            const bool closing = at + 1 < end && at[1] == '/';
            char quote = 0;
            const char* p = at + 1;
            for (; p < end; ++p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    break;
                }
            }
            const bool selfClosing = p < end && p[-1] == '/' && p - 1 > at + 1;
            if (closing) {
                // Stray closing tags must not push the depth below 0, or they would hide the same
                // number of real levels later. With limit 1, "<a><b/><c>" goes to 1, stays at 1
                // for the self-closing tag, and is refused at 2.
                if (depth > 0) --depth;
            } else if (!selfClosing && ++depth > limit) {
                return false;
            }
            at = p < end ? p + 1 : end;
        }
    }
    return true;
}

bool LoadXmlFileBounded(TiXmlDocument& document, const char* path, TiXmlEncoding encoding)
{
    // A null path or a file that cannot be opened skips the check and leaves the result to
    // LoadFile.
    if (FILE* f = path ? std::fopen(path, "rb") : nullptr) {
        std::vector<char> text;
        char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.insert(text.end(), buf, buf + n);
        std::fclose(f);
        if (!XmlNestingWithin(text.data(), text.size(), kXmlMaxNesting)) {
            std::printf("[XML] %s is nested deeper than %d levels: refused\n", path, kXmlMaxNesting);
            return false;
        }
    }
    return document.LoadFile(path, encoding);
}
