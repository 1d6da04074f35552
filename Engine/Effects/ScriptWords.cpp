/*
 * Folds only the bytes 'a' to 'z' by arithmetic, so the results never depend on the locale.
 */
#include "Engine/Effects/ScriptWords.h"

namespace {

char upperCaseChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string upperCaseWord(std::string_view word) {
    std::string upper(word);
    for (char& c : upper)
        c = upperCaseChar(c);
    return upper;
}

bool equalWordsNoCase(std::string_view a, std::string_view b) {
    // Words of different lengths never match, so "PASS" does not equal "PASSES".
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperCaseChar(a[i]) != upperCaseChar(b[i]))
            return false;
    }
    return true;
}

DWORD scriptNumber(std::string_view word) {
    DWORD value = 0;
    for (char c : word) {
        // Reading stops at the first non-digit, so "12ab" gives 12.
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<DWORD>(c - '0');
    }
    return value;
}
