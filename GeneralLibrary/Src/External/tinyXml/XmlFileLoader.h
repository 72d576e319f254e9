// Loading a TinyXML document from a file of the device's storage with its nesting bounded.
// TinyXML parses (and frees) an element's children by recursion, one level of the stack per
// level of nesting, so a damaged file of a few hundred kilobytes of nested tags would exhaust
// the stack and stop the title; such a file is refused as malformed instead.
#pragma once
#include <tinyxml.h>

#include <cstddef>

// Deeper than any file the system reads or writes (they nest three or four levels).
const int kXmlMaxNesting = 256;

// True when no element of the text is nested deeper than `limit`. The count follows tags,
// comments, CDATA sections, declarations and quoted attribute values without parsing, ending
// each where the parser ends it or earlier, so it may count too deep but never too shallow.
bool XmlNestingWithin(const char* text, size_t size, int limit);

// TiXmlDocument::LoadFile(path, encoding), but false without parsing when the file is nested
// deeper than kXmlMaxNesting.
bool LoadXmlFileBounded(TiXmlDocument& document, const char* path,
                        TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
