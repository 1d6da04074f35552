// Choosing the full-screen display mode from the user's settings, and the log
// of the texture formats that mode's format allows.
#pragma once

#include "Engine/D3DApplication/D3DEnumeration.h"
#include "storage/ILog.h"

#include <cstdint>

// With useDesktopRes the current mode becomes the one matching adapter 0's
// current display mode; otherwise modeNum (a number outside the current
// device's list means 0).  Logs the choice, then the texture and render-target
// texture formats supported with the chosen (or desktop) format.  Returns that
// format.
D3DFORMAT ChooseDisplayMode(AdapterList& adapters, IDirect3D8* pD3D, ILog& log, bool useDesktopRes,
                            int32_t modeNum);

// Logs "Supported texture formats for %s:" and the same for render-target
// textures, one format per line, then an empty line.
void LogSupportedTextureFormats(IDirect3D8* pD3D, ILog& log, D3DFORMAT adapterFormat);
