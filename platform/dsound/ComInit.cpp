// Per-thread COM initialisation count.
#include <objbase.h>

namespace {
thread_local unsigned t_initCount = 0;
} // namespace

HRESULT WINAPI CoInitializeEx(LPVOID, DWORD) {
    // Only a thread's first call returns S_OK; nested calls return S_FALSE until CoUninitialize
    // brings that thread's count back to zero.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT WINAPI CoInitialize(LPVOID pvReserved) {
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void WINAPI CoUninitialize(void) {
    if (t_initCount > 0) {
        --t_initCount;
    }
}
