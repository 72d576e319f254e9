// Loading a TinyXML document from a resource-archive entry.
#pragma once
#include <tinyxml.h>

struct waf_file;

// The error numbers and texts of an archive load (the library's own: Debian's TinyXML numbers
// its texts differently).
enum { kXmlWafFailedToOpen = 2, kXmlWafDocumentEmpty = 13 };

// Reads the whole entry, turns CR LF and lone CR line ends into LF and parses it. True when the
// document holds no error. On failure errorId and errorDesc (when given) say why: 2 "Failed to
// open file" (no entry, or a short read), 13 "Error document empty." (an empty entry), or the
// parser's own number and text.
bool LoadXmlFromWaf(TiXmlDocument& document, waf_file* file,
                    TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING, int* errorId = nullptr,
                    const char** errorDesc = nullptr);
