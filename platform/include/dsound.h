// DirectSound with 3D buffers and the 3D listener: the subset the engine uses,
// with the original names, numeric values and slot order.
//
// Behaviour kept from the original where the engine relies on it:
// - left-handed coordinates (x right, y up, z ahead);
// - a 3D buffer's level falls as min distance / distance beyond its minimum
//   distance (scaled by the roll-off factor in decibels) and stays constant
//   beyond its maximum distance, or is silent there with
//   DSBCAPS_MUTE3DATMAXDISTANCE;
// - the listener's distance factor is metres per unit (it scales positions,
//   velocities and distances alike, so it only changes the Doppler effect);
// - volumes in hundredths of a decibel, DSBVOLUME_MIN (-10000) to
//   DSBVOLUME_MAX (0);
// - static buffers loop sample-exactly;
// - PCM only: 8-bit unsigned or 16-bit signed samples, mono or stereo (3D
//   buffers mono);
// - Release returns the remaining reference count; the 3D interfaces share the
//   count of the buffer they were queried from.
// Without an audio device DirectSoundCreate fails with DSERR_NODRIVER.
#pragma once

#include <cfloat>

#include "unknwn.h"
#include "mmsystem.h"
#include "d3d8types.h"

// Forward declarations let the pointer typedefs below, and methods that take another interface
// (such as the buffer's Initialize taking LPDIRECTSOUND), be declared before the structs are
// defined.
struct IDirectSound;
struct IDirectSoundBuffer;
struct IDirectSound3DListener;
struct IDirectSound3DBuffer;

typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;
typedef IDirectSound3DListener* LPDIRECTSOUND3DLISTENER;
typedef IDirectSound3DBuffer* LPDIRECTSOUND3DBUFFER;
// Same type as the LPDIRECTSOUNDBUFFER* out-parameters of CreateSoundBuffer and
// DuplicateSoundBuffer.
typedef LPDIRECTSOUNDBUFFER* LPLPDIRECTSOUNDBUFFER;

// Single precision, so every 3D position, distance and factor below is a float, and the
// distance-factor limits come from FLT_MIN and FLT_MAX in cfloat.
typedef float D3DVALUE;
typedef D3DVALUE* LPD3DVALUE;
typedef D3DVECTOR* LPD3DVECTOR;
typedef const GUID* LPCGUID;

// Identifiers for QueryInterface: the listener interface is queried from the primary buffer, the
// 3D buffer interface from a buffer created with DSBCAPS_CTRL3D.
VELMORA_DEFINE_GUID(IID_IDirectSound, 0x279AFA83, 0x4981, 0x11CE, 0xA5, 0x21, 0x00, 0x20, 0xAF,
                    0x0B, 0xE5, 0x60);
VELMORA_DEFINE_GUID(IID_IDirectSoundBuffer, 0x279AFA85, 0x4981, 0x11CE, 0xA5, 0x21, 0x00, 0x20,
                    0xAF, 0x0B, 0xE5, 0x60);
VELMORA_DEFINE_GUID(IID_IDirectSound3DListener, 0x279AFA84, 0x4981, 0x11CE, 0xA5, 0x21, 0x00, 0x20,
                    0xAF, 0x0B, 0xE5, 0x60);
VELMORA_DEFINE_GUID(IID_IDirectSound3DBuffer, 0x279AFA86, 0x4981, 0x11CE, 0xA5, 0x21, 0x00, 0x20,
                    0xAF, 0x0B, 0xE5, 0x60);

// 3D algorithms for DSBUFFERDESC::guid3DAlgorithm.
VELMORA_DEFINE_GUID(DS3DALG_DEFAULT, 0x00000000, 0x0000, 0x0000, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x00);
// Alternatives for guid3DAlgorithm, which exists only in the longer DSBUFFERDESC, so a description
// sized as DSBUFFERDESC1 cannot choose them.
VELMORA_DEFINE_GUID(DS3DALG_NO_VIRTUALIZATION, 0xC241333F, 0x1C1B, 0x11D2, 0x94, 0xF5, 0x00, 0xC0,
                    0x4F, 0xC2, 0x8A, 0xCA);
VELMORA_DEFINE_GUID(DS3DALG_HRTF_FULL, 0xC2413340, 0x1C1B, 0x11D2, 0x94, 0xF5, 0x00, 0xC0, 0x4F,
                    0xC2, 0x8A, 0xCA);
VELMORA_DEFINE_GUID(DS3DALG_HRTF_LIGHT, 0xC2413342, 0x1C1B, 0x11D2, 0x94, 0xF5, 0x00, 0xC0, 0x4F,
                    0xC2, 0x8A, 0xCA);

// ---- result codes -------------------------------------------------------------------

#define _FACDS 0x878
// Severity 1 sets the top bit, so MAKE_DSHRESULT(120) is 0x80000000 | 0x08780000 | 0x78 =
// 0x88780078, the value of DSERR_NODRIVER.
#define MAKE_DSHRESULT(code) MAKE_HRESULT(1, _FACDS, code)

#define DS_OK S_OK
// Severity 0 makes these success codes: DS_NO_VIRTUALIZATION is 0x0878000A, so SUCCEEDED() is true
// while a test for equality with DS_OK is false.
#define DS_NO_VIRTUALIZATION MAKE_HRESULT(0, _FACDS, 10)
#define DS_INCOMPLETE MAKE_HRESULT(0, _FACDS, 20)
#define DSERR_ALLOCATED MAKE_DSHRESULT(10)
#define DSERR_CONTROLUNAVAIL MAKE_DSHRESULT(30)
// Aliases of generic COM codes: a test against DSERR_INVALIDPARAM also matches E_INVALIDARG from
// any other source.
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_ALREADYINITIALIZED MAKE_DSHRESULT(130)
// The COM class code for refused aggregation, outside facility 0x878; DirectSoundCreate returns it
// for a non-NULL pUnkOuter.
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110L)
// Codes step by 10 and are not contiguous; 150 is 0x96, giving 0x88780096.
#define DSERR_BUFFERLOST MAKE_DSHRESULT(150)
#define DSERR_OTHERAPPHASPRIO MAKE_DSHRESULT(160)
#define DSERR_UNINITIALIZED MAKE_DSHRESULT(170)
#define DSERR_NOINTERFACE E_NOINTERFACE
#define DSERR_ACCESSDENIED E_ACCESSDENIED
#define DSERR_BUFFERTOOSMALL MAKE_DSHRESULT(180)

// ---- constants ----------------------------------------------------------------------

#define DSSCL_NORMAL 0x00000001
// Successive values, not bit flags: pass exactly one to SetCooperativeLevel, since ORing
// DSSCL_PRIORITY (2) with DSSCL_NORMAL (1) yields 3, DSSCL_EXCLUSIVE.
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Bits of DSCAPS::dwFlags as filled by IDirectSound::GetCaps; each format capability has its own
// bit, so test with AND.
#define DSCAPS_PRIMARYMONO 0x00000001
#define DSCAPS_PRIMARYSTEREO 0x00000002
#define DSCAPS_PRIMARY8BIT 0x00000004
#define DSCAPS_PRIMARY16BIT 0x00000008
#define DSCAPS_CONTINUOUSRATE 0x00000010
#define DSCAPS_EMULDRIVER 0x00000020
#define DSCAPS_CERTIFIED 0x00000040
#define DSCAPS_SECONDARYMONO 0x00000100
#define DSCAPS_SECONDARYSTEREO 0x00000200
#define DSCAPS_SECONDARY8BIT 0x00000400
#define DSCAPS_SECONDARY16BIT 0x00000800

// Bits for DSBUFFERDESC::dwFlags and DSBCAPS::dwFlags; a buffer created without a control flag
// such as DSBCAPS_CTRLVOLUME (0x80) cannot use the matching Set method, and DSERR_CONTROLUNAVAIL
// is the code for that case.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
// Opposite placement requests; DSBCAPS_LOCDEFER leaves the choice of placement until Play.
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_CTRLFX 0x00000200
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

// The only Play flag; without it playback stops at the end of the buffer.
#define DSBPLAY_LOOPING 0x00000001

// Bits of the value GetStatus writes, so PLAYING and LOOPING can be set together.
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBSTATUS_LOCHARDWARE 0x00000008
#define DSBSTATUS_LOCSOFTWARE 0x00000010
#define DSBSTATUS_TERMINATED 0x00000020

// FROMWRITECURSOR makes Lock start at the write cursor and ignore dwOffset; ENTIREBUFFER locks the
// whole buffer and ignores dwBytes.
#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

// SetFrequency takes hertz from 100 to 100000; 0 returns the buffer to the sample rate of its
// format.
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

// Hundredths of a decibel of attenuation on the opposite channel: -10000 silences the right
// channel, 10000 the left.
#define DSBPAN_LEFT -10000
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000

#define DSBVOLUME_MIN -10000
#define DSBVOLUME_MAX 0

// Limits for dwBufferBytes of a secondary buffer: 4 bytes up to 0x0FFFFFFF, which is 268435455
// bytes.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Exclusive modes for SetMode: HEADRELATIVE takes position, velocity and cone relative to the
// listener; DISABLE turns 3D processing off for the buffer.
#define DS3DMODE_NORMAL 0x00000000
#define DS3DMODE_HEADRELATIVE 0x00000001
#define DS3DMODE_DISABLE 0x00000002

// dwApply of every 3D Set method: DS3D_DEFERRED holds the change until CommitDeferredSettings, so
// several changes take effect together.
#define DS3D_IMMEDIATE 0x00000000
#define DS3D_DEFERRED 0x00000001

// FLT_MIN is the smallest positive normal float, so a distance factor of 0 is out of range.
#define DS3D_MINDISTANCEFACTOR FLT_MIN
#define DS3D_MAXDISTANCEFACTOR FLT_MAX
#define DS3D_DEFAULTDISTANCEFACTOR 1.0f

// Roll-off and Doppler factors both span 0 to 10: 0 switches the effect off and 1 gives the
// real-world amount.
#define DS3D_MINROLLOFFFACTOR 0.0f
#define DS3D_MAXROLLOFFFACTOR 10.0f
#define DS3D_DEFAULTROLLOFFFACTOR 1.0f

#define DS3D_MINDOPPLERFACTOR 0.0f
#define DS3D_MAXDOPPLERFACTOR 10.0f
#define DS3D_DEFAULTDOPPLERFACTOR 1.0f

#define DS3D_DEFAULTMINDISTANCE 1.0f
// At 1e9 units the constant level beyond maximum distance is practically never reached.
#define DS3D_DEFAULTMAXDISTANCE 1000000000.0f

// Degrees; with the default 360 the inside cone covers every direction, and the default outside
// volume of 0 applies no attenuation, so cones start out with no effect.
#define DS3D_MINCONEANGLE 0
#define DS3D_MAXCONEANGLE 360
#define DS3D_DEFAULTCONEANGLE 360

#define DS3D_DEFAULTCONEOUTSIDEVOLUME DSBVOLUME_MAX

// Successive values, not bit flags.
#define DSSPEAKER_HEADPHONE 0x00000001
#define DSSPEAKER_MONO 0x00000002
#define DSSPEAKER_QUAD 0x00000003
#define DSSPEAKER_STEREO 0x00000004
#define DSSPEAKER_SURROUND 0x00000005

// ---- records ------------------------------------------------------------------------

typedef struct _DSCAPS {
    // Set to sizeof(DSCAPS), 96 bytes, before calling GetCaps.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwMaxHwMixingAllBuffers;
    DWORD dwMaxHwMixingStaticBuffers;
    DWORD dwMaxHwMixingStreamingBuffers;
    DWORD dwFreeHwMixingAllBuffers;
    DWORD dwFreeHwMixingStaticBuffers;
    DWORD dwFreeHwMixingStreamingBuffers;
    DWORD dwMaxHw3DAllBuffers;
    DWORD dwMaxHw3DStaticBuffers;
    DWORD dwMaxHw3DStreamingBuffers;
    DWORD dwFreeHw3DAllBuffers;
    DWORD dwFreeHw3DStaticBuffers;
    DWORD dwFreeHw3DStreamingBuffers;
    DWORD dwTotalHwMemBytes;
    DWORD dwFreeHwMemBytes;
    DWORD dwMaxContigFreeHwMemBytes;
    DWORD dwUnlockTransferRateHwBuffers;
    DWORD dwPlayCpuOverheadSwBuffers;
    // The reserved fields bring the record to 24 DWORDs, the 96 bytes asserted below.
    DWORD dwReserved1;
    DWORD dwReserved2;
} DSCAPS, *LPDSCAPS;
typedef const DSCAPS* LPCDSCAPS;

typedef struct _DSBCAPS {
    // Set to 20 bytes before IDirectSoundBuffer::GetCaps.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
} DSBCAPS, *LPDSBCAPS;
typedef const DSBCAPS* LPCDSBCAPS;

// dwSize is sizeof(DSBUFFERDESC), or sizeof(DSBUFFERDESC1) for the older form
// without the 3D algorithm.  36 bytes in a 32-bit program, 40 in a 64-bit one.
typedef struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    // Within DSBSIZE_MIN..DSBSIZE_MAX for secondary buffers.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
} DSBUFFERDESC, *LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

// Four DWORDs and a pointer: 20 bytes in a 32-bit program and 24 in a 64-bit one; DSBUFFERDESC
// adds the 16-byte GUID, giving the 36 and 40 noted above.
typedef struct _DSBUFFERDESC1 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
} DSBUFFERDESC1, *LPDSBUFFERDESC1;
typedef const DSBUFFERDESC1* LPCDSBUFFERDESC1;

typedef struct _DS3DBUFFER {
    // Set to 64: dwSize 4, two vectors 24, two angles 8, orientation 12, outside volume 4, two
    // distances 8, mode 4.
    DWORD dwSize;
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    // Inside the inner cone the buffer keeps its volume; outside the outer cone lConeOutsideVolume
    // is applied.
    DWORD dwInsideConeAngle;
    DWORD dwOutsideConeAngle;
    D3DVECTOR vConeOrientation;
    LONG lConeOutsideVolume;
    D3DVALUE flMinDistance;
    D3DVALUE flMaxDistance;
    DWORD dwMode;
} DS3DBUFFER, *LPDS3DBUFFER;
typedef const DS3DBUFFER* LPCDS3DBUFFER;

typedef struct _DS3DLISTENER {
    DWORD dwSize;
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    D3DVECTOR vOrientFront;
    D3DVECTOR vOrientTop;
    D3DVALUE flDistanceFactor;
    D3DVALUE flRolloffFactor;
    D3DVALUE flDopplerFactor;
} DS3DLISTENER, *LPDS3DLISTENER;
typedef const DS3DLISTENER* LPCDS3DLISTENER;

// Only 4-byte scalars and three-float vectors, no pointers, so these sizes hold in 32- and 64-bit
// programs; DS3DLISTENER is 4 + 4×12 + 3×4 = 64.
static_assert(sizeof(DSCAPS) == 96 && sizeof(DSBCAPS) == 20 && sizeof(DS3DBUFFER) == 64 &&
              sizeof(DS3DLISTENER) == 64);

// ---- interfaces ---------------------------------------------------------------------

struct IDirectSound : public IUnknown {
    // Declaration order fixes the vtable slots after IUnknown's three; inserting or reordering
    // methods breaks callers built against this layout.
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc,
                                      LPDIRECTSOUNDBUFFER* ppDSBuffer, LPUNKNOWN pUnkOuter) = 0;
    virtual HRESULT GetCaps(LPDSCAPS pDSCaps) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                         LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) = 0;
    virtual HRESULT Compact() = 0;
    virtual HRESULT GetSpeakerConfig(LPDWORD pdwSpeakerConfig) = 0;
    virtual HRESULT SetSpeakerConfig(DWORD dwSpeakerConfig) = 0;
    virtual HRESULT Initialize(LPCGUID pcGuidDevice) = 0;
};

struct IDirectSoundBuffer : public IUnknown {
    virtual HRESULT GetCaps(LPDSBCAPS pDSBufferCaps) = 0;
    // Byte offsets into the circular buffer; data between the play and write cursors may already
    // be committed to playback, so new data goes at or after the write cursor.
    virtual HRESULT GetCurrentPosition(LPDWORD pdwCurrentPlayCursor,
                                       LPDWORD pdwCurrentWriteCursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                              LPDWORD pdwSizeWritten) = 0;
    virtual HRESULT GetVolume(LPLONG plVolume) = 0;
    virtual HRESULT GetPan(LPLONG plPan) = 0;
    virtual HRESULT GetFrequency(LPDWORD pdwFrequency) = 0;
    virtual HRESULT GetStatus(LPDWORD pdwStatus) = 0;
    virtual HRESULT Initialize(LPDIRECTSOUND pDirectSound, LPCDSBUFFERDESC pcDSBufferDesc) = 0;
    // A range that passes the end wraps into two regions: offset 900 and 200 bytes in a 1000-byte
    // buffer give 100 bytes at 900 and 100 at 0; Unlock takes back the same pointers with the byte
    // counts written.
    virtual HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1,
                         LPDWORD pdwAudioBytes1, LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2,
                         DWORD dwFlags) = 0;
    virtual HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD dwNewPosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX pcfxFormat) = 0;
    virtual HRESULT SetVolume(LONG lVolume) = 0;
    virtual HRESULT SetPan(LONG lPan) = 0;
    virtual HRESULT SetFrequency(DWORD dwFrequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                           DWORD dwAudioBytes2) = 0;
    // Answers DSERR_BUFFERLOST; the buffer's contents are then rewritten through Lock.
    virtual HRESULT Restore() = 0;
};

struct IDirectSound3DListener : public IUnknown {
    // Each getter and setter matches one DS3DLISTENER field; the all-parameters pair moves the
    // whole record, whose dwSize is 64.
    virtual HRESULT GetAllParameters(LPDS3DLISTENER pListener) = 0;
    virtual HRESULT GetDistanceFactor(D3DVALUE* pflDistanceFactor) = 0;
    virtual HRESULT GetDopplerFactor(D3DVALUE* pflDopplerFactor) = 0;
    virtual HRESULT GetOrientation(D3DVECTOR* pvOrientFront, D3DVECTOR* pvOrientTop) = 0;
    virtual HRESULT GetPosition(D3DVECTOR* pvPosition) = 0;
    virtual HRESULT GetRolloffFactor(D3DVALUE* pflRolloffFactor) = 0;
    virtual HRESULT GetVelocity(D3DVECTOR* pvVelocity) = 0;
    virtual HRESULT SetAllParameters(LPCDS3DLISTENER pcListener, DWORD dwApply) = 0;
    virtual HRESULT SetDistanceFactor(D3DVALUE flDistanceFactor, DWORD dwApply) = 0;
    virtual HRESULT SetDopplerFactor(D3DVALUE flDopplerFactor, DWORD dwApply) = 0;
    // The front and top vectors must not be parallel, or the listener's orientation is undefined.
    virtual HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop,
                                   D3DVALUE yTop, D3DVALUE zTop, DWORD dwApply) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) = 0;
    virtual HRESULT SetRolloffFactor(D3DVALUE flRolloffFactor, DWORD dwApply) = 0;
    virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) = 0;
    // Applies every DS3D_DEFERRED change pending on the listener and on all 3D buffers at once.
    virtual HRESULT CommitDeferredSettings() = 0;
};

struct IDirectSound3DBuffer : public IUnknown {
    virtual HRESULT GetAllParameters(LPDS3DBUFFER pDs3dBuffer) = 0;
    virtual HRESULT GetConeAngles(LPDWORD pdwInsideConeAngle, LPDWORD pdwOutsideConeAngle) = 0;
    virtual HRESULT GetConeOrientation(D3DVECTOR* pvOrientation) = 0;
    virtual HRESULT GetConeOutsideVolume(LPLONG plConeOutsideVolume) = 0;
    virtual HRESULT GetMaxDistance(D3DVALUE* pflMaxDistance) = 0;
    virtual HRESULT GetMinDistance(D3DVALUE* pflMinDistance) = 0;
    virtual HRESULT GetMode(LPDWORD pdwMode) = 0;
    virtual HRESULT GetPosition(D3DVECTOR* pvPosition) = 0;
    virtual HRESULT GetVelocity(D3DVECTOR* pvVelocity) = 0;
    virtual HRESULT SetAllParameters(LPCDS3DBUFFER pcDs3dBuffer, DWORD dwApply) = 0;
    // Both angles are degrees from 0 to 360, and the inside angle is not larger than the outside
    // one.
    virtual HRESULT SetConeAngles(DWORD dwInsideConeAngle, DWORD dwOutsideConeAngle,
                                  DWORD dwApply) = 0;
    virtual HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) = 0;
    virtual HRESULT SetConeOutsideVolume(LONG lConeOutsideVolume, DWORD dwApply) = 0;
    virtual HRESULT SetMaxDistance(D3DVALUE flMaxDistance, DWORD dwApply) = 0;
    virtual HRESULT SetMinDistance(D3DVALUE flMinDistance, DWORD dwApply) = 0;
    virtual HRESULT SetMode(DWORD dwMode, DWORD dwApply) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) = 0;
    // Velocity feeds only the Doppler effect; it never moves the buffer's position.
    virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) = 0;
};

// Opens the default output device (pcGuidDevice NULL or a null GUID).
// DSERR_NODRIVER when there is none; DSERR_NOAGGREGATION for pUnkOuter.
HRESULT WINAPI DirectSoundCreate(LPCGUID pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter);
