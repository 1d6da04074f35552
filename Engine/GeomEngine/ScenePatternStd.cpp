#include "Engine/GeomEngine/ScenePattern.h"

#include <regex>

// The same whole-string match as the Boost version, in the ECMAScript grammar,
// which reads the scene's name patterns identically.
bool PatternMatch(const std::string& text, const std::string& pattern) {
    try {
        return std::regex_match(text, std::regex(pattern));
    } catch (const std::exception&) {
        return false;
    }
}
