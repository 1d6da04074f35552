// The mmio entry points: handle bookkeeping and argument checks around MmioFile.
#include <mmsystem.h>

#include <cctype>
#include <map>
#include <mutex>

#include "MmioFile.h"

using mmio::MmioFile;

namespace {

// Open files by handle, so that a stale or foreign handle is refused instead
// of being dereferenced.
class OpenFiles {
public:
    // Ids count up from 1 and are not handed out again, so a closed handle does not come to name a
    // later file; the file is told its handle so GetInfo reports it in hmmio.
    HMMIO Add(std::unique_ptr<MmioFile> file) {
        std::lock_guard lock(m_mutex);
        const HMMIO handle = reinterpret_cast<HMMIO>(++m_lastId);
        file->SetHandle(handle);
        m_files.emplace(handle, std::move(file));
        return handle;
    }
    // Unknown handles, including null, give nullptr, which each entry point turns into its own
    // error value.
    MmioFile* Find(HMMIO handle) {
        std::lock_guard lock(m_mutex);
        const auto it = m_files.find(handle);
        return it == m_files.end() ? nullptr : it->second.get();
    }
    bool Remove(HMMIO handle) {
        // file is declared before the lock, so it is destroyed after the lock is released and the
        // MmioFile is closed outside the mutex.
        std::unique_ptr<MmioFile> file;
        std::lock_guard lock(m_mutex);
        const auto it = m_files.find(handle);
        if (it == m_files.end()) {
            return false;
        }
        file = std::move(it->second);
        m_files.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<HMMIO, std::unique_ptr<MmioFile>> m_files;
    uintptr_t m_lastId = 0;
};

OpenFiles& Files() {
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static OpenFiles files;
    return files;
}

// Opening is read-only: any write or read-write mode, creation, parsing, deletion, existence test
// or temp-name request gets MMSYSERR_NOTSUPPORTED.
constexpr DWORD kUnsupportedOpenFlags =
    MMIO_RWMODE | MMIO_CREATE | MMIO_PARSE | MMIO_DELETE | MMIO_EXIST | MMIO_GETTEMP;

// Every failure returns a null handle; the error code reaches the caller only through wErrorRet,
// and only when an MMIOINFO was passed.
HMMIO Fail(LPMMIOINFO info, UINT error) {
    if (info) {
        info->wErrorRet = error;
    }
    return nullptr;
}

} // namespace

HMMIO WINAPI mmioOpenA(LPSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen) {
    if (fdwOpen & kUnsupportedOpenFlags) {
        return Fail(pmmioinfo, MMSYSERR_NOTSUPPORTED);
    }
    // Without an MMIOINFO the I/O procedure counts as 0, which takes the disk path below.
    const FOURCC ioProc = pmmioinfo ? pmmioinfo->fccIOProc : 0;
    if (pmmioinfo &&
        (pmmioinfo->pIOProc || (ioProc != 0 && ioProc != FOURCC_DOS && ioProc != FOURCC_MEM))) {
        return Fail(pmmioinfo, MMSYSERR_NOTSUPPORTED);
    }
    std::unique_ptr<MmioFile> file;
    if (ioProc == FOURCC_MEM) {
        const LONG size = pmmioinfo->cchBuffer;
        // For a memory file cchBuffer is the file's length: 0 with no buffer opens an empty file,
        // while a positive length needs a buffer.
        if (size < 0 || (size > 0 && !pmmioinfo->pchBuffer)) {
            return Fail(pmmioinfo, MMSYSERR_INVALPARAM);
        }
        file = MmioFile::OpenMemory(pmmioinfo->pchBuffer, size, fdwOpen);
    } else {
        if (!pszFileName) {
            return Fail(pmmioinfo, MMSYSERR_INVALPARAM);
        }
        LONG bufferSize = 0;
        char* userBuffer = nullptr;
        if (pmmioinfo && pmmioinfo->cchBuffer < 0) {
            return Fail(pmmioinfo, MMSYSERR_INVALPARAM);
        }
        // A caller buffer with a positive size is used as given; otherwise MMIO_ALLOCBUF gets an
        // internal buffer of cchBuffer bytes, or MMIO_DEFAULTBUFFER when cchBuffer is 0; otherwise
        // bufferSize stays 0 and the file is unbuffered even if pchBuffer was set.
        if (pmmioinfo && pmmioinfo->pchBuffer && pmmioinfo->cchBuffer > 0) {
            bufferSize = pmmioinfo->cchBuffer;
            userBuffer = pmmioinfo->pchBuffer;
        } else if (fdwOpen & MMIO_ALLOCBUF) {
            bufferSize =
                pmmioinfo && pmmioinfo->cchBuffer > 0 ? pmmioinfo->cchBuffer : MMIO_DEFAULTBUFFER;
        }
        UINT error = MMSYSERR_NOERROR;
        file = MmioFile::OpenDisk(pszFileName, bufferSize, userBuffer, fdwOpen, &error);
        if (!file) {
            return Fail(pmmioinfo, error);
        }
    }
    const HMMIO handle = Files().Add(std::move(file));
    // On success wErrorRet is cleared and the handle is also stored in hmmio.
    if (pmmioinfo) {
        pmmioinfo->wErrorRet = MMSYSERR_NOERROR;
        pmmioinfo->hmmio = handle;
    }
    return handle;
}

MMRESULT WINAPI mmioClose(HMMIO hmmio, UINT) {
    // The flags are ignored; an unknown or already closed handle gives MMSYSERR_INVALHANDLE.
    return Files().Remove(hmmio) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

LONG WINAPI mmioRead(HMMIO hmmio, HPSTR pch, LONG cch) {
    MmioFile* file = Files().Find(hmmio);
    return file ? file->Read(pch, cch) : -1;
}

LONG WINAPI mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin) {
    MmioFile* file = Files().Find(hmmio);
    return file ? file->Seek(lOffset, iOrigin) : -1;
}

MMRESULT WINAPI mmioGetInfo(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT) {
    MmioFile* file = Files().Find(hmmio);
    if (!file) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!pmmioinfo) {
        return MMSYSERR_INVALPARAM;
    }
    file->GetInfo(*pmmioinfo);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioSetInfo(HMMIO hmmio, LPCMMIOINFO pmmioinfo, UINT) {
    MmioFile* file = Files().Find(hmmio);
    if (!file) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!pmmioinfo) {
        return MMSYSERR_INVALPARAM;
    }
    return file->SetInfo(*pmmioinfo);
}

MMRESULT WINAPI mmioAdvance(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuAdvance) {
    MmioFile* file = Files().Find(hmmio);
    return file ? file->Advance(pmmioinfo, fuAdvance) : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI mmioDescend(HMMIO hmmio, LPMMCKINFO pmmcki, const MMCKINFO* pmmckiParent,
                            UINT fuDescend) {
    MmioFile* file = Files().Find(hmmio);
    if (!file) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!pmmcki) {
        return MMSYSERR_INVALPARAM;
    }
    return file->Descend(*pmmcki, pmmckiParent, fuDescend);
}

MMRESULT WINAPI mmioAscend(HMMIO hmmio, LPMMCKINFO pmmcki, UINT) {
    MmioFile* file = Files().Find(hmmio);
    if (!file) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!pmmcki) {
        return MMSYSERR_INVALPARAM;
    }
    return file->Ascend(*pmmcki);
}

FOURCC WINAPI mmioStringToFOURCCA(LPCSTR sz, UINT uFlags) {
    char c[4] = {' ', ' ', ' ', ' '};
    // At most four characters are copied, stopping at the first NUL, and unfilled places stay
    // spaces: "fmt" gives 'f','m','t',' ', or 'F','M','T',' ' with MMIO_TOUPPER, and a null string
    // gives four spaces.
    for (int i = 0; i < 4 && sz && sz[i]; ++i) {
        // The unsigned char cast keeps std::toupper defined for characters with the high bit set.
        c[i] = (uFlags & MMIO_TOUPPER)
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(sz[i])))
                   : sz[i];
    }
    return mmioFOURCC(c[0], c[1], c[2], c[3]);
}
