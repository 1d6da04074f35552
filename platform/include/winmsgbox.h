// Message boxes and the error-report dialog.  Shown through the host's message
// box when a display exists; otherwise the texts go to standard error and the
// default answer is taken.  The environment variable VELMORA_DIALOG_ANSWER, when
// set to a number, answers every message box and dialog with that number
// without showing anything (for tests and unattended runs; for the error-report
// dialog 200 = "Don't send", 202 = "Send Error Report").
#pragma once

#include "wintypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL

#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L

#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L

#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a modal message box and returns the ID* of the chosen button; with no
// display, writes caption and text to standard error and returns the default
// button's ID.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The error-report dialog's resource id, its buttons and its static texts.
#define IDD_ERROR_REPORT 199
#define IDC_ERROR_REPORT_DONT_SEND 200
#define IDC_ERROR_REPORT_TEXT1 201
#define IDC_ERROR_REPORT_SEND 202
#define IDC_ERROR_REPORT_TEXT2 203

// Only dialog 199 (the error report) exists.  Its dialog procedure is not run:
// dwInitParam carries what that procedure would decide on WM_INITDIALOG, i.e.
// non-zero when the "Send Error Report" button is enabled.  Returns 200 ("Don't
// send", also for closing the dialog) or 202 ("Send Error Report"); -1 with
// ERROR_RESOURCE_NAME_NOT_FOUND for any other template.  See
// host::ShowErrorReportDialog (host/dialogs.h) for the same without the Win32
// dressing.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
