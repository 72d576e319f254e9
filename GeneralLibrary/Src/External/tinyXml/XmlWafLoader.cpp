/*
 * Loads one archive entry as an XML document. The entry is copied whole into a temporary heap
 * buffer, line ends are folded in place, nesting depth is checked and only then does the parser
 * see the text. Failures return through Fail, which sets the number and text together when the
 * caller asked for them.
 */
#include "External/tinyXml/XmlWafLoader.h"
#include "External/tinyXml/XmlFileLoader.h"
#include "External/waf/wafexp.h"

#include <cstdlib>
#include <new>

namespace {

bool Fail(int id, const char* text, int* errorId, const char** errorDesc)
{
    if (errorId) *errorId = id;
    if (errorDesc) *errorDesc = text;
    return false;
}

} // namespace

bool LoadXmlFromWaf(TiXmlDocument& document, waf_file* file, TiXmlEncoding encoding,
                    int* errorId, const char** errorDesc)
{
    if (!file) return Fail(kXmlWafFailedToOpen, "Failed to open file", errorId, errorDesc);
    document.Clear();
    document.ClearError();
    int size = waf_size(file);
    if (size < 1) return Fail(kXmlWafDocumentEmpty, "Error document empty.", errorId, errorDesc);
    char* text = (char*)std::malloc((size_t)size + 1);
    if (!text || waf_seekabs(file, 0) != 0 || waf_read(file, text, size) != size) {
        std::free(text);
        return Fail(kXmlWafFailedToOpen, "Failed to open file", errorId, errorDesc);
    }
    // CR LF and a lone CR both become one LF.
    int out = 0;
    // Folding never lengthens the text, so out cannot overtake i and one buffer serves both: the
    // five characters a CR LF CR b become the four a LF LF b.
    for (int i = 0; i < size; ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < size && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text[out] = 0;
    // Nested deeper than the parser's recursion can take: refused as a malformed element.
    if (!XmlNestingWithin(text, size_t(out), kXmlMaxNesting)) {
        std::free(text);
        return Fail(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, "Error parsing Element.", errorId,
                    errorDesc);
    }
    document.Parse(text, nullptr, encoding);
    std::free(text);
    // The text handed out here belongs to the document and lasts only as long as that error does.
    if (document.Error()) return Fail(document.ErrorId(), document.ErrorDesc(), errorId, errorDesc);
    return true;
}
