// Windows multimedia: the timer, the PCM wave format records and the multimedia
// file I/O (mmio) subset that reads RIFF files from memory or from disk.
#pragma once

#include <cstdio>

#include "wintypes.h"
#include "winerror.h"
#include "timeapi.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef char* HPSTR;

#define mmioFOURCC(ch0, ch1, ch2, ch3) MAKEFOURCC(ch0, ch1, ch2, ch3)

// ---- result codes ---------------------------------------------------------------

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR (MMSYSERR_BASE + 1)
#define MMSYSERR_INVALHANDLE (MMSYSERR_BASE + 5)
#define MMSYSERR_NOMEM (MMSYSERR_BASE + 7)
#define MMSYSERR_NOTSUPPORTED (MMSYSERR_BASE + 8)
#define MMSYSERR_INVALFLAG (MMSYSERR_BASE + 10)
#define MMSYSERR_INVALPARAM (MMSYSERR_BASE + 11)

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)
#define MMIOERR_PATHNOTFOUND (MMIOERR_BASE + 11)
#define MMIOERR_ACCESSDENIED (MMIOERR_BASE + 12)
#define MMIOERR_SHARINGVIOLATION (MMIOERR_BASE + 13)
#define MMIOERR_NETWORKERROR (MMIOERR_BASE + 14)
#define MMIOERR_TOOMANYOPENFILES (MMIOERR_BASE + 15)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

// ---- wave formats ---------------------------------------------------------------

#define WAVE_FORMAT_PCM 1

// The records are byte-packed, as in every RIFF file and on Windows.
#pragma pack(push, 1)

typedef struct waveformat_tag {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
} WAVEFORMAT, *LPWAVEFORMAT;

typedef struct pcmwaveformat_tag {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
} PCMWAVEFORMAT, *LPPCMWAVEFORMAT;

// cbSize counts the format-specific bytes that follow the record.
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *PWAVEFORMATEX, *LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

#pragma pack(pop)

static_assert(sizeof(WAVEFORMAT) == 14 && sizeof(PCMWAVEFORMAT) == 16 &&
              sizeof(WAVEFORMATEX) == 18);

// ---- multimedia file I/O -----------------------------------------------------------

DECLARE_HANDLE(HMMIO);

typedef LRESULT(CALLBACK* LPMMIOPROC)(LPSTR lpmmioinfo, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

// The state of an open file.  For buffered files, pchBuffer..pchBuffer+cchBuffer
// is the I/O buffer, lBufOffset the file offset of its first byte, pchNext the
// next byte to read and pchEndRead one past the last valid byte.  A memory file
// is a file whose buffer is the whole file.
typedef struct _MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
} MMIOINFO, *PMMIOINFO, *LPMMIOINFO;
typedef const MMIOINFO* LPCMMIOINFO;

// A RIFF chunk: its id, the size of its data, the form or list type of a RIFF
// or LIST chunk, and the file offset of its data (for RIFF and LIST chunks the
// offset of the type field).
typedef struct _MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
} MMCKINFO, *PMMCKINFO, *LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_DOS mmioFOURCC('D', 'O', 'S', ' ')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

#define MMIO_RWMODE 0x00000003
#define MMIO_SHAREMODE 0x00000070
#define MMIO_CREATE 0x00001000
#define MMIO_PARSE 0x00000100
#define MMIO_DELETE 0x00000200
#define MMIO_EXIST 0x00004000
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_GETTEMP 0x00020000
#define MMIO_DIRTY 0x10000000

#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002

#define MMIO_COMPAT 0x00000000
#define MMIO_EXCLUSIVE 0x00000010
#define MMIO_DENYWRITE 0x00000020
#define MMIO_DENYREAD 0x00000030
#define MMIO_DENYNONE 0x00000040

#define MMIO_FHOPEN 0x0010
#define MMIO_EMPTYBUF 0x0010
#define MMIO_TOUPPER 0x0010
#define MMIO_INSTALLPROC 0x00010000
#define MMIO_GLOBALPROC 0x10000000
#define MMIO_REMOVEPROC 0x00020000
#define MMIO_UNICODEPROC 0x01000000
#define MMIO_FINDPROC 0x00040000
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040

#define MMIO_DEFAULTBUFFER 8192

// Opens a file for reading.  With pmmioinfo->fccIOProc == FOURCC_MEM and
// pmmioinfo->pchBuffer set, the cchBuffer bytes at pchBuffer are the file (they
// must outlive the handle; pszFileName is ignored).  Otherwise pszFileName is
// opened from disk, buffered when fdwOpen has MMIO_ALLOCBUF (buffer of
// pmmioinfo->cchBuffer bytes, or MMIO_DEFAULTBUFFER when that is 0).  Writing,
// MMIO_CREATE, MMIO_PARSE, MMIO_EXIST, MMIO_DELETE and custom I/O procedures
// are not supported.  Returns NULL on failure, with the reason in
// pmmioinfo->wErrorRet when pmmioinfo is given.
HMMIO WINAPI mmioOpenA(LPSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen);
MMRESULT WINAPI mmioClose(HMMIO hmmio, UINT fuClose);
// Reads up to cch bytes at the current position: the count read, 0 at the end
// of the file, -1 on error.
LONG WINAPI mmioRead(HMMIO hmmio, HPSTR pch, LONG cch);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1 for a position
// outside 0..file size.
LONG WINAPI mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
// Direct access to the I/O buffer: the caller reads from pchNext up to
// pchEndRead, hands the advanced pchNext back with mmioSetInfo, and refills the
// buffer with mmioAdvance.
MMRESULT WINAPI mmioGetInfo(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuInfo);
MMRESULT WINAPI mmioSetInfo(HMMIO hmmio, LPCMMIOINFO pmmioinfo, UINT fuInfo);
// MMIO_READ: takes pchNext from pmmioinfo (when given), refills the buffer from
// the current position and writes the new buffer state back to pmmioinfo.  At
// the end of the file pchNext == pchEndRead afterwards.
MMRESULT WINAPI mmioAdvance(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuAdvance);
// Descends into the next chunk at the current position (MMIO_FINDCHUNK,
// MMIO_FINDRIFF, MMIO_FINDLIST search for the id or type in pmmcki; no flag
// takes the first chunk), staying inside pmmckiParent when given.  On success
// the position is at the chunk's data (after the type of a RIFF or LIST chunk).
MMRESULT WINAPI mmioDescend(HMMIO hmmio, LPMMCKINFO pmmcki, const MMCKINFO* pmmckiParent,
                            UINT fuDescend);
// Moves to the end of the chunk, past its pad byte when the size is odd.
MMRESULT WINAPI mmioAscend(HMMIO hmmio, LPMMCKINFO pmmcki, UINT fuAscend);
// The first four characters of sz (padded with spaces), upper-cased with
// MMIO_TOUPPER.
FOURCC WINAPI mmioStringToFOURCCA(LPCSTR sz, UINT uFlags);

#define mmioOpen mmioOpenA
#define mmioStringToFOURCC mmioStringToFOURCCA
