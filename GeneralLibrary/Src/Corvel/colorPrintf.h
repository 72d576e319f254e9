// The library's console print with a colour argument (the colour is not shown).
#pragma once

enum EPrintfColor {
    ePC_Black = 0,
    ePC_Blue = 1,
    ePC_Green = 2,
    ePC_Cyan = 3,
    ePC_Red = 4,
    ePC_Magenta = 5,
    ePC_Brown = 6,
    ePC_LightGray = 7,
    ePC_DarkGray = 8,
    ePC_LightBlue = 9,
    ePC_LightGreen = 10,
    ePC_LightCyan = 11,
    ePC_LightRed = 12,
    ePC_LightMagenta = 13,
    ePC_Yellow = 14,
    ePC_White = 15
};

// Prints exactly as printf does.
void colorPrintf(EPrintfColor color, const char* format, ...) __attribute__((format(printf, 2, 3)));
