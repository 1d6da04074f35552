/*
 * Implements the fake DirectSound device and its buffers for the sound tests. The device hands out
 * FakeBuffers and keeps them. All of a device's buffers write to the device's journal, so a test
 * reads one ordered record of Lock, Unlock, Play, Stop, SetCurrentPosition, SetVolume and Release
 * calls. Play and Stop flip the playing bit that GetStatus reports, and Restore works through
 * results a test queued.
 */
#include "FakeDirectSound.h"

namespace soundtest {

// Sample memory is zero-filled to the size the description asks for. The 3D parameters start at a
// 1 to 1e9 distance range, full 360-degree cones and head-relative mode, and GetAllParameters
// reports these until a setter changes them.
FakeBuffer::FakeBuffer(const DSBUFFERDESC& d, std::vector<std::string>* journal)
    : desc(d), data(d.dwBufferBytes, 0), m_journal(journal) {
    params.dwSize = sizeof params;
    params.flMinDistance = 1.0f;
    params.flMaxDistance = 1e9f;
    params.dwInsideConeAngle = 360;
    params.dwOutsideConeAngle = 360;
    params.dwMode = DS3DMODE_HEADRELATIVE;
}

// Only the 3D interface is offered, and only when the buffer was created with DSBCAPS_CTRL3D. The
// same object serves both interfaces, so a successful query adds to the one shared count.
HRESULT FakeBuffer::QueryInterface(REFIID riid, void** ppvObj) {
    if (riid != IID_IDirectSound3DBuffer || !(desc.dwFlags & DSBCAPS_CTRL3D)) {
        return E_NOINTERFACE;
    }
    *ppvObj = static_cast<IDirectSound3DBuffer*>(this);
    ++refs;
    return S_OK;
}

// Journals and counts down but never deletes, which keeps the buffer readable after the code under
// test releases it.
ULONG FakeBuffer::Release() {
    m_journal->push_back("Release");
    return static_cast<ULONG>(--refs);
}

HRESULT FakeBuffer::GetCaps(LPDSBCAPS caps) {
    // Accepts the call only when dwSize is correct; the caps themselves are not filled in.
    return caps && caps->dwSize == sizeof(DSBCAPS) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT FakeBuffer::GetStatus(LPDWORD pdwStatus) {
    *pdwStatus = status;
    return DS_OK;
}

HRESULT FakeBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* p1, LPDWORD n1, LPVOID* p2,
                         LPDWORD n2, DWORD) {
    // The journal keeps the offset and size the caller asked for. The first region is always the
    // whole buffer and the second is always empty.
    m_journal->push_back("Lock " + std::to_string(dwOffset) + " " + std::to_string(dwBytes));
    *p1 = data.data();
    *n1 = static_cast<DWORD>(data.size());
    *p2 = nullptr;
    *n2 = 0;
    return DS_OK;
}

HRESULT FakeBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) {
    m_journal->push_back("Unlock");
    return DS_OK;
}

HRESULT FakeBuffer::Play(DWORD, DWORD, DWORD dwFlags) {
    m_journal->push_back("Play " + std::to_string(dwFlags));
    status |= DSBSTATUS_PLAYING;
    return DS_OK;
}

HRESULT FakeBuffer::SetCurrentPosition(DWORD dwNewPosition) {
    m_journal->push_back("SetCurrentPosition " + std::to_string(dwNewPosition));
    return DS_OK;
}

HRESULT FakeBuffer::SetVolume(LONG lVolume) {
    m_journal->push_back("SetVolume " + std::to_string(lVolume));
    return DS_OK;
}

HRESULT FakeBuffer::Stop() {
    m_journal->push_back("Stop");
    status &= ~DWORD{DSBSTATUS_PLAYING};
    return DS_OK;
}

// Every call is counted. With nothing queued, Restore succeeds and clears the lost bit. Otherwise
// the next queued result is returned, and the lost bit is cleared only when that result is a
// success.
HRESULT FakeBuffer::Restore() {
    ++restoreCalls;
    if (restoreResults.empty()) {
        status &= ~DWORD{DSBSTATUS_BUFFERLOST};
        return DS_OK;
    }
    const HRESULT result = restoreResults.front();
    restoreResults.pop_front();
    if (SUCCEEDED(result)) {
        status &= ~DWORD{DSBSTATUS_BUFFERLOST};
    }
    return result;
}

HRESULT FakeBuffer::GetAllParameters(LPDS3DBUFFER p) {
    *p = params;
    return DS_OK;
}

HRESULT FakeBuffer::SetAllParameters(LPCDS3DBUFFER p, DWORD dwApply) {
    params = *p;
    // Recorded so a test can tell whether a change was deferred or immediate.
    lastApply = dwApply;
    return DS_OK;
}

HRESULT FakeBuffer::SetConeAngles(DWORD inside, DWORD outside, DWORD dwApply) {
    params.dwInsideConeAngle = inside;
    params.dwOutsideConeAngle = outside;
    lastApply = dwApply;
    return DS_OK;
}

FakeDirectSound::~FakeDirectSound() {
    for (FakeBuffer* buffer : buffers) {
        delete buffer;
    }
}

HRESULT FakeDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                           LPUNKNOWN) {
    // A failing createResult stops before any buffer is made, so nothing is added to the list.
    if (FAILED(createResult)) {
        return createResult;
    }
    // The new buffer shares this device's journal and is deleted only by this device's destructor.
    buffers.push_back(new FakeBuffer(*desc, &journal));
    *buffer = buffers.back();
    return createResult;
}

} // namespace soundtest
