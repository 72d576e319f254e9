// Attribute reading shared by the sound-project loader and the sound nodes.
#pragma once
#include <rapidxml/rapidxml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace SoundXml {

// The value of the first attribute of that exact name, or null.
inline const char* attribute(rapidxml::xml_node<char>* node, const char* name)
{
    rapidxml::xml_attribute<char>* a = node ? node->first_attribute(name) : nullptr;
    return a ? a->value() : nullptr;
}

// atoi's reading (leading blanks, sign, digits; no digits gives 0), with values beyond the
// range of int held at its ends instead of overflowing.
inline int toInt(const char* text)
{
    if (!text)
        return 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// An integer attribute, or the default when the attribute is absent.
inline int intAttribute(rapidxml::xml_node<char>* node, const char* name, int absent)
{
    const char* value = attribute(node, name);
    return value ? toInt(value) : absent;
}

// The first element child, and the next element sibling (text and other nodes are skipped).
inline rapidxml::xml_node<char>* firstElement(rapidxml::xml_node<char>* node)
{
    rapidxml::xml_node<char>* child = node ? node->first_node() : nullptr;
    while (child && child->type() != rapidxml::node_element)
        child = child->next_sibling();
    return child;
}

inline rapidxml::xml_node<char>* nextElement(rapidxml::xml_node<char>* node)
{
    rapidxml::xml_node<char>* next = node->next_sibling();
    while (next && next->type() != rapidxml::node_element)
        next = next->next_sibling();
    return next;
}

} // namespace SoundXml
