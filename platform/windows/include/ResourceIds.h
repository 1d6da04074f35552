// Ids of the program's own dialog resources (shared with the resource scripts).
#pragma once

#define IDD_ERROR_REPORT 199
#define IDC_ERROR_REPORT_DONT_SEND 200
#define IDC_ERROR_REPORT_TEXT1 201
#define IDC_ERROR_REPORT_SEND 202
#define IDC_ERROR_REPORT_TEXT2 203
