// Whole-text regular-expression matching of object and parameter names, such
// as "^WfNoise.*".
#pragma once

#include <string>

// False for a pattern that is not a valid expression.
bool PatternMatch(const std::string& text, const std::string& pattern);
