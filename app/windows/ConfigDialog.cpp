/*
 * Builds the settings dialog at run time from the settings table. DialogTemplate makes an empty
 * in-memory template sized for the table's rows; on WM_INITDIALOG, DialogProc creates one control
 * per row with id 1000 plus the row index. On OK it reads every control back, clamps each value
 * and writes them all to the registry. ReadSettingValues and WriteSettingValues pass values
 * between the registry key and a name-to-value map, always through ClampSetting.
 */
#include "app/windows/ConfigDialog.h"

#include "app/Product.h"
#include "app/windows/SettingsTable.h"
#include "storage/Node.h"

#include <commctrl.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kFirstControlId = 1000;
constexpr int kRowHeight = 14;  // dialog units
constexpr int kDialogWidth = 260;

// Passed by address as the dialog's creation parameter; it lives on RunConfigDialog's stack for
// the whole modal run.
struct DialogState {
    std::function<void(HWND)> onOpen;
    SettingValues values;
};

// Ids follow the row order of DialogSettings, so ReadControls and SettingControl find a row's
// control by its index: row 2 gets id 1002.
int ControlId(size_t index) {
    return kFirstControlId + int(index);
}

// Dialog units to pixels for this dialog's font.
RECT Units(HWND dialog, int x, int y, int width, int height) {
    RECT rect = {x, y, x + width, y + height};
    MapDialogRect(dialog, &rect);
    return rect;
}

HWND AddControl(HWND dialog, const char* className, const char* text, DWORD style, RECT rect,
                int id) {
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left,
                                   rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                   dialog, reinterpret_cast<HMENU>(INT_PTR(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    // Child windows made with CreateWindowEx start with the system font; copying the dialog's font
    // makes them match the template.
    SendMessageA(control, WM_SETFONT, WPARAM(SendMessageA(dialog, WM_GETFONT, 0, 0)), TRUE);
    return control;
}

void CreateControls(HWND dialog, const SettingValues& values) {
    const auto rows = DialogSettings();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogSetting& row = rows[i];
        // Rows start 7 units from the top and are 14 units apart, so row 3 sits at y = 49.
        const int y = 7 + int(i) * kRowHeight;
        // at() throws when a row is missing from values; the map from ReadSettingValues has an
        // entry for every row.
        const int32_t value = values.at(row.name);
        switch (row.control) {
        case DialogControl::CheckBox: {
            HWND box = AddControl(dialog, "BUTTON", row.label, BS_AUTOCHECKBOX | WS_TABSTOP,
                                  Units(dialog, 7, y, 240, 12), ControlId(i));
            SendMessageA(box, BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        }
        case DialogControl::Edit: {
            AddControl(dialog, "STATIC", row.label, SS_LEFT, Units(dialog, 7, y + 2, 170, 10), -1);
            HWND edit = AddControl(dialog, "EDIT", std::to_string(value).c_str(),
                                   WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
                                   Units(dialog, 180, y, 66, 12), ControlId(i));
            // At most 7 characters, enough for "-10000".
            SendMessageA(edit, EM_LIMITTEXT, 7, 0);
            break;
        }
        case DialogControl::List: {
            AddControl(dialog, "STATIC", row.label, SS_LEFT, Units(dialog, 7, y + 2, 90, 10), -1);
            HWND list = AddControl(dialog, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                   Units(dialog, 100, y, 146, 80), ControlId(i));
            // Adds the texts for minimum to maximum in order, so the entry at index i stands for
            // value minimum + i.
            for (int32_t c = row.minimum; c <= row.maximum; ++c) {
                SendMessageA(list, CB_ADDSTRING, 0,
                             LPARAM(row.choices[c - row.minimum]));
            }
            SendMessageA(list, CB_SETCURSEL, WPARAM(value - row.minimum), 0);
            break;
        }
        }
    }
    // The buttons sit 6 units below the last row; with 15 rows that is 7 + 210 + 6 = 223.
    const int buttonsY = 7 + int(rows.size()) * kRowHeight + 6;
    AddControl(dialog, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP,
               Units(dialog, kDialogWidth - 7 - 50 - 4 - 50, buttonsY, 50, 14), IDOK);
    AddControl(dialog, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP,
               Units(dialog, kDialogWidth - 7 - 50, buttonsY, 50, 14), IDCANCEL);
}

SettingValues ReadControls(HWND dialog) {
    SettingValues values;
    const auto rows = DialogSettings();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogSetting& row = rows[i];
        HWND control = GetDlgItem(dialog, ControlId(i));
        // Starts at the row's default, which stays when the edit holds no number or the list has
        // no selection.
        int32_t value = row.fallback;
        switch (row.control) {
        case DialogControl::CheckBox:
            value = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
            break;
        case DialogControl::Edit: {
            char text[16] = {};
            GetWindowTextA(control, text, sizeof text);
            char* end = nullptr;
            // strtol stops at the first character that is not a digit, so "12abc" gives 12; end ==
            // text means no digits were read.
            const long parsed = std::strtol(text, &end, 10);
            if (end != text) {
                value = int32_t(parsed);
            }
            break;
        }
        case DialogControl::List: {
            const LRESULT chosen = SendMessageA(control, CB_GETCURSEL, 0, 0);
            if (chosen != CB_ERR) {
                value = row.minimum + int32_t(chosen);
            }
            break;
        }
        }
        // Every control value is clamped here: 150 typed into a row limited to 0 to 100 becomes
        // 100.
        values[row.name] = ClampSetting(row, value);
    }
    return values;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(state));
        CreateControls(dialog, state->values);
        // Called after the controls exist, so onOpen can find them with SettingControl.
        if (state->onOpen) {
            state->onOpen(dialog);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            WriteSettingValues(ReadControls(dialog));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    // The close box ends the dialog like Cancel and leaves the registry unchanged.
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

// An in-memory dialog template without items: the controls are made from the
// settings table when the dialog opens.
std::vector<WORD> DialogTemplate() {
    // Height in dialog units: top margin, the rows, a 6-unit gap, 14-unit buttons and a 7-unit
    // bottom margin; 15 rows give 7 + 210 + 6 + 14 + 7 = 244.
    const int height = 7 + int(DialogSettings().size()) * kRowHeight + 6 + 14 + 7;
    // The header is WORD-aligned at the start of the vector; menu, class, title and font words are
    // appended after it.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header->cdit = 0;
    header->cx = short(kDialogWidth);
    header->cy = short(height);
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    // Template strings are UTF-16 even for the A dialog functions, so each byte of the title
    // becomes one word.
    for (const char* c = kProductTitle; *c != '\0'; ++c) {
        words.push_back(WORD(static_cast<unsigned char>(*c)));
    }
    words.push_back(0);
    words.push_back(8); // point size
    for (const char* c = "MS Shell Dlg"; *c != '\0'; ++c) {
        words.push_back(WORD(*c));
    }
    words.push_back(0);
    return words;
}

} // namespace

SettingValues ReadSettingValues() {
    Node stored;
    stored.Load(HKEY_CURRENT_USER, kSettingsKey);
    SettingValues values;
    for (const DialogSetting& row : DialogSettings()) {
        values[row.name] = stored.Has(row.name, ValueType::Int)
                                ? ClampSetting(row, stored.Get(row.name).AsInt())
                                : row.fallback;
    }
    return values;
}

bool WriteSettingValues(const SettingValues& values) {
    Node settings;
    for (const DialogSetting& row : DialogSettings()) {
        const auto it = values.find(row.name);
        if (it != values.end()) {
            // A fresh Node gets only the table's names, so unknown entries in values are dropped
            // and rows missing from values are not written.
            settings.Get(row.name) = Value(ClampSetting(row, it->second));
        }
    }
    return settings.Save(HKEY_CURRENT_USER, kSettingsKey);
}

int RunConfigDialog(HWND owner, const std::function<void(HWND)>& onOpen) {
    DialogState state{onOpen, ReadSettingValues()};
    const std::vector<WORD> words = DialogTemplate();
    const INT_PTR result = DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
        DialogProc, LPARAM(&state));
    // Any other result, including -1 when the dialog cannot be created, is reported as IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

HWND SettingControl(HWND dialog, const std::string& name) {
    const auto rows = DialogSettings();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (name == rows[i].name) {
            // Unknown names, or a dialog without that control, give null.
            return GetDlgItem(dialog, ControlId(i));
        }
    }
    return nullptr;
}
