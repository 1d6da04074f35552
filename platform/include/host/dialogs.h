// The error-report dialog (resource 199), caption "Error", as one call.
#pragma once

namespace host {

// Shows the dialog modally and returns 200 ("Don't send", also for closing it)
// or 202 ("Send Error Report", offered only when sendAllowed).  Without a
// display the texts go to standard error and the answer is 200.  The environment
// variable VELMORA_DIALOG_ANSWER=200|202 answers without showing anything (202
// counts only when sendAllowed).
int ShowErrorReportDialog(bool sendAllowed);

} // namespace host
