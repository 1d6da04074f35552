// Kernel services: last error, handles and named mutexes, embedded resources,
// clocks, local time, module and directory queries, debug output and a
// description of the host machine.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#include "timeapi.h"
#include "winmsgbox.h"

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif

// ---- last error -------------------------------------------------------------

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD dwErrCode);

// ---- handles and named mutexes ------------------------------------------------

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// A named mutex is visible to every process of the user: while one process
// holds a handle to it, CreateMutexA of the same name in another process (or
// again in this one) returns a handle and sets the last error to
// ERROR_ALREADY_EXISTS; otherwise the last error is ERROR_SUCCESS.  Returns
// NULL on failure.  A null name gives a private mutex.
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCSTR lpName);
// FALSE with ERROR_NOT_OWNER when the caller does not own the mutex.
BOOL WINAPI ReleaseMutex(HANDLE hMutex);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL WINAPI CloseHandle(HANDLE hObject);

#define CreateMutex CreateMutexA

// ---- embedded resources -------------------------------------------------------

#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif

// Resources are linked into the program at build time (cmake/Resources.cmake).
// hModule is NULL or GetModuleHandleA(NULL).  lpName and lpType are each either
// an integer id made with MAKEINTRESOURCE, a "#123" string naming that id, or a
// name (compared without regard to case).  Not found: NULL with
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes, read-only, valid for the whole run.  One zero byte
// follows the data (not counted by SizeofResource), so text resources can be
// scanned as C strings.
LPVOID WINAPI LockResource(HGLOBAL hResData);
// Resources are never unloaded: does nothing and returns FALSE, as on Windows.
BOOL WINAPI FreeResource(HGLOBAL hResData);

#define FindResource FindResourceA

// ---- clocks -----------------------------------------------------------------------
// All clocks read the host clock (host/clock.h) and count from process start.

// Ticks of QueryPerformanceFrequency (10 000 000 per second).
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
// Milliseconds, the same count as timeGetTime.
DWORD WINAPI GetTickCount(void);
// Waits for dwMilliseconds of real time in every clock mode.
void WINAPI Sleep(DWORD dwMilliseconds);

// The local wall-clock date and time (the real one in every clock mode).
void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);

// ---- module and process ------------------------------------------------------------

// The program's own module for NULL; NULL (ERROR_MOD_NOT_FOUND) for any other
// name.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// The path of the running executable.  Returns the characters copied without the
// terminator; when the buffer is too small the path is cut, terminated, nSize is
// returned and the last error is ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Returns the length without the terminator, or, when the buffer is too small,
// the size needed including it (the buffer is left alone).
DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
// Writes the text to standard error.
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
// The value of an environment variable: its length without the terminator,
// or, when the buffer is too small, the size needed including it; 0 with
// ERROR_ENVVAR_NOT_FOUND when it is not set.
DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);

#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
#define GetEnvironmentVariable GetEnvironmentVariableA
#define GetCurrentDirectory GetCurrentDirectoryA
#define OutputDebugString OutputDebugStringA

// ---- the host machine ------------------------------------------------------------

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

typedef ULONG_PTR SIZE_T;

// Byte counts of the real host.
typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;

// Describes the real host: major, minor and build number from the kernel
// release, platform VER_PLATFORM_WIN32_NT, szCSDVersion the host's one-line
// description (host::OsDescription, cut to fit).  FALSE with
// ERROR_INSUFFICIENT_BUFFER when dwOSVersionInfoSize is too small.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

#define GetVersionEx GetVersionExA
