/*
 * Whole-text Boost regex match; an invalid pattern yields false instead of throwing.
 */
#include "Engine/GeomEngine/ScenePattern.h"

#include <boost/regex.hpp>

bool PatternMatch(const std::string& text, const std::string& pattern) {
    try {
        return boost::regex_match(text, boost::regex(pattern));
    } catch (const std::exception&) {
        return false;
    }
}
