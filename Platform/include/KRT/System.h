// The running player and locale (the same answers as CSystemData).
#pragma once
#include "../SystemTypes.h"
#include <glibmm/ustring.h>

namespace KRT {

class CSystem {
public:
    static Tovrel::Ondra::S32 GetCurrentPlayerID();
    static Glib::ustring GetLocale();
};

} // namespace KRT
