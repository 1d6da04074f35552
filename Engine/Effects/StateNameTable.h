// A keyword table that turns the name of a Direct3D render state or
// texture-stage state into its number.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct StateNameRow {
    std::string name; // upper-cased
    DWORD state;
};

class StateNameTable {
public:
    struct Source {
        const char* name;
        DWORD state;
    };

    // Stores the rows in the given order with their names upper-cased.
    StateNameTable(std::initializer_list<Source> rows);

    // The first row whose name equals the already upper-cased token, or null.
    const StateNameRow* find(std::string_view upperToken) const;

    const std::vector<StateNameRow>& rows() const { return m_Rows; }

private:
    std::vector<StateNameRow> m_Rows;
};

// The render-state names the scripts may assign, in lookup order.
const StateNameTable& RenderStateNames();

// The texture-stage-state names the scripts may assign, in lookup order.
const StateNameTable& StageStateNames();
