/*
 * Keeps the Windows last-error code per thread, starting at ERROR_SUCCESS.
 */
#include <winbase.h>

namespace {
thread_local DWORD g_lastError = ERROR_SUCCESS;
} // namespace

DWORD WINAPI GetLastError(void) {
    return g_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
    g_lastError = dwErrCode;
}
