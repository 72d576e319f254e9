// The colour blend table: entry [i * 256 + j] = i * j / 255, for table-based blending.
#pragma once

extern unsigned char gColorBlendTable[65536];
void InitColorBlendTable();
