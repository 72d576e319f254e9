// Two small TinyXML helpers for elements that hold one value as text:
// <parent><key>value</key></parent>.
#pragma once
#include <BaseUtils.h>
#include <sstream>
#include <tinyxml.h>

// Reads the text of parent's first child element named keyName into value. False, with value
// untouched, when the element or its text is missing or the text does not start with a value.
template <class T>
bool GetTextElementValue(TiXmlElement* parent, const char* keyName, T& value)
{
    if (!parent)
        BaseUtils::Assert("elementToGet", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    if (!keyName)
        BaseUtils::Assert("keyName", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    TiXmlElement* element = parent->FirstChildElement(keyName);
    if (!element)
        return false;
    const char* text = element->GetText();
    if (!text)
        return false;
    std::istringstream in(text);
    T read;
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

// Appends to parent a new element keyName whose only child is value as text.
template <class T>
void LinkTextElementToEndChild(TiXmlElement* parent, const char* keyName, T value)
{
    if (!parent)
        BaseUtils::Assert("elementLinkTo", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    if (!keyName)
        BaseUtils::Assert("keyName", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    std::ostringstream out;
    out << value;
    TiXmlElement* element = new TiXmlElement(keyName);
    element->LinkEndChild(new TiXmlText(out.str()));
    parent->LinkEndChild(element);
}
