// The start record that a title hands to the math-facts tutorial's CreateApp.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

struct tEnglishMathFactsTutorialData {
    Tovrel::Ondra::S32 type;
    Tovrel::Ondra::S32 operand1;
    Tovrel::Ondra::S32 operand2;
    Tovrel::Ondra::S32 result;
    Glib::ustring params;   // key=value pairs joined by "&"
};
