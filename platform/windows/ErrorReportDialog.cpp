// The error-report dialog (resource 199) on the system's dialog manager: its
// buttons end it, closing it counts as "Don't send", and "Send Error Report"
// is enabled only when a report may go out today.
#include <host/dialogs.h>

#include "ResourceIds.h"

#include <windows.h>

#include <cstring>

namespace {

INT_PTR CALLBACK ErrorReportProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (lParam == 0) {
            EnableWindow(GetDlgItem(dialog, IDC_ERROR_REPORT_SEND), FALSE);
            SetFocus(GetDlgItem(dialog, IDC_ERROR_REPORT_DONT_SEND));
            return FALSE; // the focus is set
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ERROR_REPORT_SEND:
            if (IsWindowEnabled(GetDlgItem(dialog, IDC_ERROR_REPORT_SEND))) {
                EndDialog(dialog, IDC_ERROR_REPORT_SEND);
            }
            return TRUE;
        case IDC_ERROR_REPORT_DONT_SEND:
        case IDCANCEL: // Escape and the close box
            EndDialog(dialog, IDC_ERROR_REPORT_DONT_SEND);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int host::ShowErrorReportDialog(bool sendAllowed) {
    char preset[8] = {};
    const DWORD length = GetEnvironmentVariableA("VELMORA_DIALOG_ANSWER", preset, sizeof preset);
    if (length > 0 && length < sizeof preset) {
        if (std::strcmp(preset, "200") == 0) {
            return IDC_ERROR_REPORT_DONT_SEND;
        }
        if (std::strcmp(preset, "202") == 0) {
            return sendAllowed ? IDC_ERROR_REPORT_SEND : IDC_ERROR_REPORT_DONT_SEND;
        }
    }
    const INT_PTR answer =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ERROR_REPORT), nullptr,
                        &ErrorReportProcedure, LPARAM(sendAllowed ? 1 : 0));
    return answer == IDC_ERROR_REPORT_SEND && sendAllowed ? IDC_ERROR_REPORT_SEND
                                                          : IDC_ERROR_REPORT_DONT_SEND;
}
