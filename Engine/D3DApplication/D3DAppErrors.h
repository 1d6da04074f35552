// Result codes of the render framework itself.
#pragma once

#include <windows.h>

#define D3DAPPERR_NODIRECT3D ((HRESULT)0x82000001L)
#define D3DAPPERR_NOWINDOW ((HRESULT)0x82000002L)
#define D3DAPPERR_NOCOMPATIBLEDEVICES ((HRESULT)0x82000003L)
