// Test support: a DirectSound object whose buffers record what is done to
// them and whose play state and restore results a test decides.
#pragma once

#include <dsound.h>

#include <deque>
#include <string>
#include <vector>

namespace soundtest {

// One object answers both as the plain buffer and as its 3D interface. Public fields let a test
// set up the play state and restore results beforehand, and read back what the code under test did
// afterwards.
class FakeBuffer : public IDirectSoundBuffer, public IDirectSound3DBuffer {
public:
    explicit FakeBuffer(const DSBUFFERDESC& desc, std::vector<std::string>* journal);
    // Deletion normally comes from FakeDirectSound's destructor, not from Release.
    virtual ~FakeBuffer() = default;

    // What the test sets up.
    DWORD status = 0;
    // Results of successive Restore calls; DS_OK once they run out.
    std::deque<HRESULT> restoreResults;

    // What the buffer saw.
    DSBUFFERDESC desc;
    // The sample bytes; Lock hands all of them out regardless of the offset asked for.
    std::vector<BYTE> data;
    // The last 3D parameters set in full or through SetConeAngles.
    DS3DBUFFER params{};
    // Starts at all ones, which the 3D setters overwrite, so a test can see whether any of them
    // ran.
    DWORD lastApply = 0xFFFFFFFF;
    // Counts every Restore call, whether it succeeded or failed.
    int restoreCalls = 0;
    // The creation reference counts as 1. AddRef, a successful QueryInterface and Release move
    // this count, and it reaching 0 frees nothing.
    int refs = 1;

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    // Not journaled, unlike Release.
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override;

    HRESULT GetCaps(LPDSBCAPS caps) override;
    // Getters below that are inline return DS_OK without writing their outputs, so callers see
    // whatever they passed in.
    HRESULT GetCurrentPosition(LPDWORD, LPDWORD) override { return DS_OK; }
    HRESULT GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return DS_OK; }
    HRESULT GetVolume(LPLONG) override { return DS_OK; }
    HRESULT GetPan(LPLONG) override { return DS_OK; }
    HRESULT GetFrequency(LPDWORD) override { return DS_OK; }
    HRESULT GetStatus(LPDWORD pdwStatus) override;
    HRESULT Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DS_OK; }
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2,
                 DWORD dwFlags) override;
    HRESULT Play(DWORD, DWORD, DWORD dwFlags) override;
    HRESULT SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX) override { return DS_OK; }
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT SetPan(LONG) override { return DS_OK; }
    HRESULT SetFrequency(DWORD) override { return DS_OK; }
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override;
    HRESULT Restore() override;

    HRESULT GetAllParameters(LPDS3DBUFFER p) override;
    HRESULT GetConeAngles(LPDWORD, LPDWORD) override { return DS_OK; }
    HRESULT GetConeOrientation(D3DVECTOR*) override { return DS_OK; }
    HRESULT GetConeOutsideVolume(LPLONG) override { return DS_OK; }
    HRESULT GetMaxDistance(D3DVALUE*) override { return DS_OK; }
    HRESULT GetMinDistance(D3DVALUE*) override { return DS_OK; }
    HRESULT GetMode(LPDWORD) override { return DS_OK; }
    HRESULT GetPosition(D3DVECTOR*) override { return DS_OK; }
    HRESULT GetVelocity(D3DVECTOR*) override { return DS_OK; }
    HRESULT SetAllParameters(LPCDS3DBUFFER p, DWORD dwApply) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD dwApply) override;
    HRESULT SetConeOrientation(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return DS_OK; }
    HRESULT SetConeOutsideVolume(LONG, DWORD) override { return DS_OK; }
    HRESULT SetMaxDistance(D3DVALUE, DWORD) override { return DS_OK; }
    HRESULT SetMinDistance(D3DVALUE, DWORD) override { return DS_OK; }
    HRESULT SetMode(DWORD, DWORD) override { return DS_OK; }
    HRESULT SetPosition(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return DS_OK; }
    HRESULT SetVelocity(D3DVALUE, D3DVALUE, D3DVALUE, DWORD) override { return DS_OK; }

private:
    // Points at the owning device's journal, which this buffer shares but does not own.
    std::vector<std::string>* m_journal;
};

// Keeps every buffer it made until it is destroyed, so a test can look at a
// buffer after the code under test released it.
class FakeDirectSound : public IDirectSound {
public:
    // Deletes every buffer in the list, including those the code under test already released.
    virtual ~FakeDirectSound();

    // Set this to a failure code to make every later CreateSoundBuffer fail with it.
    HRESULT createResult = DS_OK;
    // In creation order, so a test can pick out the n-th buffer made.
    std::vector<FakeBuffer*> buffers;
    // One journal shared by all buffers, keeping the order of calls across them.
    std::vector<std::string> journal;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The count stays fixed at 1, so Release never ends the device's life; the test owns it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                              LPUNKNOWN) override;
    HRESULT GetCaps(LPDSCAPS) override { return DS_OK; }
    // Refused, so any copy of a buffer has to come through CreateSoundBuffer and end up in the
    // list.
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPDIRECTSOUNDBUFFER*) override {
        return DSERR_UNSUPPORTED;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    HRESULT Compact() override { return DS_OK; }
    HRESULT GetSpeakerConfig(LPDWORD) override { return DS_OK; }
    HRESULT SetSpeakerConfig(DWORD) override { return DS_OK; }
    HRESULT Initialize(LPCGUID) override { return DS_OK; }
};

} // namespace soundtest
