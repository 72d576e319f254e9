// Builds ".par" configuration files byte by byte for the tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ParWriter {
public:
    ParWriter& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back((char)((uint32_t)v >> (8 * i)));
        return *this;
    }
    ParWriter& f64(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back((char)(bits >> (8 * i)));
        return *this;
    }
    ParWriter& raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    ParWriter& u8(uint8_t v)
    {
        bytes.push_back((char)v);
        return *this;
    }
    // A node header: name, child count, property count.
    ParWriter& node(const std::string& name, int32_t children, int32_t properties)
    {
        return i32((int32_t)name.size()).raw(name).i32(children).i32(properties);
    }
    // A property header: name and type code (the value follows).
    ParWriter& prop(const std::string& name, int32_t type)
    {
        return i32((int32_t)name.size()).raw(name).i32(type);
    }
    ParWriter& text(const std::string& s) { return i32((int32_t)s.size()).raw(s); }
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<char> bytes;
};
