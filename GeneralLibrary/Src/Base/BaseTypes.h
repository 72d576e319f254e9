// Small shared types of the general library.
#pragma once

// The library's integer truth value (1 true, 0 false).
typedef int BOOL;
