// Screenshot comparison against reference pictures in tests/reference/.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Compares an RGBA picture (R, G, B, A bytes, w x h) pixel for pixel with a reference PNG.
// referencePng is a file name under tests/reference/ (or an absolute path). On a mismatch the
// actual picture and a diff picture (differing pixels red over a dimmed copy) are written to
// <BUILD_ROOT>/test-output/<name>.actual.png and <name>.diff.png, and the result tells how
// many pixels differ and where the first one is. With UPDATE_REFERENCE=1 in the environment
// the reference is (re)written instead and the comparison passes.
::testing::AssertionResult MatchesReference(const std::vector<uint8_t>& rgba, int w, int h,
                                            const std::string& referencePng);
// The same for a PNG file of the actual screen (such as a simulator shot).
::testing::AssertionResult MatchesReference(const std::string& actualPng,
                                            const std::string& referencePng);
