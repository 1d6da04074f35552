// The value words of the effect scripts: each row gives the number of a word
// for one state, or for any state.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Applies-to column of a row that serves every state.
inline constexpr LONG kAnyState = -1;

struct ValueKeywordRow {
    std::string word; // upper-cased
    LONG appliesTo;   // a state number, or kAnyState
    DWORD value;
};

class ValueKeywordTable {
public:
    struct Source {
        const char* word;
        LONG appliesTo;
        DWORD value;
    };

    ValueKeywordTable(std::initializer_list<Source> rows);

    // The first row whose word equals the upper-cased token and that applies
    // to this state or to any state. The state is compared as a plain number,
    // so a row of a render state also serves the stage state of that number.
    const ValueKeywordRow* find(std::string_view upperToken, DWORD state) const;

    const std::vector<ValueKeywordRow>& rows() const { return m_Rows; }

private:
    std::vector<ValueKeywordRow> m_Rows;
};

const ValueKeywordTable& ValueKeywords();

// The number a value token stands for when assigned to this state: its
// keyword, or else the token read as an unsigned decimal number.
DWORD resolveValue(std::string_view token, DWORD state);
