/*
 * Upper-cases each name once when the table is built, so that find can compare it by plain
 * equality with a token the caller has already upper-cased.
 */
#include "Engine/Effects/StateNameTable.h"

#include "Engine/Effects/ScriptWords.h"

StateNameTable::StateNameTable(std::initializer_list<Source> rows) {
    m_Rows.reserve(rows.size());
    for (const Source& row : rows)
        m_Rows.push_back({upperCaseWord(row.name), row.state});
}

const StateNameRow* StateNameTable::find(std::string_view upperToken) const {
    for (const StateNameRow& row : m_Rows) {
        if (row.name == upperToken)
            return &row;
    }
    return nullptr;
}
