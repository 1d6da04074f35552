/*
 * Turns a key press into a change of the control table. IsTuningKey filters the six keys.
 * HandleTuningKey either moves the current index, scales the step, or adds the step to the current
 * entry's value and copies that value into the entry found by name before NotifyChanged.
 */
#include "app/TuningKeys.h"

#include <winuser.h>

bool IsTuningKey(WPARAM key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

bool HandleTuningKey(ControlTable& table, WPARAM key) {
    const int32_t count = int32_t(table.Entries().size());
    if (!IsTuningKey(key) || count == 0) {
        return false;
    }
    // An index left outside the table starts again from the first entry.
    int32_t index = table.CurrentIndex();
    if (index < 0 || index >= count) {
        index = 0;
    }
    switch (key) {
    case VK_UP:
        // Adding count before % keeps the result non-negative: index 0 of 5 entries gives 4, the
        // last entry.
        table.SetCurrentIndex((index + count - 1) % count);
        return true;
    case VK_DOWN:
        table.SetCurrentIndex((index + 1) % count);
        return true;
    case VK_PRIOR:
        table.SetStep(table.Step() * 10.0f);
        return true;
    case VK_NEXT:
        table.SetStep(table.Step() / 10.0f);
        return true;
    default:
        break;
    }
    // Written back so that a stale index is reset to 0 in the table too.
    table.SetCurrentIndex(index);
    const float change = key == VK_RIGHT ? table.Step() : -table.Step();
    table.SetValueAt(size_t(index), table.Entries()[size_t(index)].value + change);
    // The hook reads values by name, which finds the first entry of that name.
    const std::string name = table.Entries()[size_t(index)].name;
    table.Get(name) = table.Entries()[size_t(index)].value;
    table.NotifyChanged(name);
    return true;
}
