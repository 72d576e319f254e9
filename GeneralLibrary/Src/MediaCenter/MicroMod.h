// A downloaded content pack of the current player: its kind, package id and the value kept
// for it across runs. The kinds derive from this record.
#pragma once
#include <string>

enum EMicroModType {
    eMMT_Invalid = 0,
    eMMT_Tarvis = 1,
    eMMT_Application = 2,
    eMMT_Morrik = 3,
    eMMT_Ravlo = 4,
    eMMT_Sembra = 5,
    eMMT_Navilo = 6,
    eMMT_Klemo = 7
};

class MicroMod {
public:
    explicit MicroMod(EMicroModType type) : mModType(type), mValue(0) {}
    virtual ~MicroMod() {}

    EMicroModType mModType;
    std::string mPackageId;
    int mValue;
};
