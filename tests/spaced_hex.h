// Code bytes as the tests write them: upper-case pairs separated by single spaces ("6B C3 80").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Hex(const uint8_t* bytes, int count) {
    std::string text;
    char item[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += item;
    }
    return text;
}
