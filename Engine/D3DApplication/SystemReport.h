// The system report written to the log at start-up: processor speed,
// operating system, and for each adapter its identity, video memory and the
// HAL device's capabilities.
#pragma once

#include "Engine/D3DApplication/D3DEnumeration.h"
#include "storage/ILog.h"

void WriteSystemReport(ILog& log, const AdapterList& adapters);

// The capability lines alone ("Caps = %u" ... "MaxPixelShaderValue = %f").
void WriteCapsReport(ILog& log, const D3DCAPS8& caps);
