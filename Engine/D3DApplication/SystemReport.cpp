/*
 * Writes the start-up report through WriteLog in a fixed order. First comes a processor line from
 * the tick measurement, then an operating-system line from the host's description, then for each
 * enumerated adapter its identifier fields, free video memory, driver version parts and HAL caps.
 * The processor line may wait out the rest of the 50 ms measurement span. Free memory comes from
 * the same DirectDraw query for every adapter, not from the adapter record.
 */
#include "Engine/D3DApplication/SystemReport.h"

#include "Engine/D3DApplication/ProcessorSpeed.h"
#include "Engine/D3DApplication/VideoMemory.h"
#include "storage/WriteLog.h"

#include <host/os.h>

namespace {

void WriteProcessorLine(ILog& log) {
    const TickMeasurement measurement = MeasureProcessorTicks();
    if (!measurement.supported) {
        WriteLog(log, "Not Support RDTSC\n");
        return;
    }
    WriteLog(log, "CPU ~ %f Mhz.\n", ReportedProcessorMhz(measurement));
}

// The host's own description stands where a Windows version line would be.
void WriteOperatingSystemLine(ILog& log) {
    const std::string description = host::OsDescription();
    // An empty description is reported as unknown.
    if (description.empty()) {
        WriteLog(log, "Unknown Windows version\n");
        return;
    }
    WriteLog(log, "%s\n", description.c_str());
}

void WriteAdapterReport(ILog& log, const D3DAdapterInfo& adapter) {
    const D3DADAPTER_IDENTIFIER8& id = adapter.d3dAdapterIdentifier;
    WriteLog(log, "Adapter description: %s\n", id.Description);
    DWORD totalBytes = 0;
    DWORD freeBytes = 0;
    // The line is left out when the query fails. The shift turns bytes into whole megabytes; for
    // example, 268,435,456 bytes print as 256.
    if (QueryVideoMemory(&totalBytes, &freeBytes)) {
        WriteLog(log, "Free video memory: %uMB\n", unsigned(freeBytes >> 20));
    }
    // Each identifier prints in decimal and then in hexadecimal.
    WriteLog(log, "Chipset VendorId: %u(%x)\n", unsigned(id.VendorId), unsigned(id.VendorId));
    WriteLog(log, "Chipset DeviceId: %u(%x)\n", unsigned(id.DeviceId), unsigned(id.DeviceId));
    WriteLog(log, "Chipset SubSysId: %u(%x)\n", unsigned(id.SubSysId), unsigned(id.SubSysId));
    WriteLog(log, "Chipset Revision: %u(%x)\n", unsigned(id.Revision), unsigned(id.Revision));
    WriteLog(log, "Driver description: %s\n", id.Driver);
    WriteLog(log, "Driver WHQLLevel: %u\n", unsigned(id.WHQLLevel));
    // The 64-bit driver version splits into four 16-bit parts. The product comes from the high
    // word of the high half, the version from the low word of the high half and the high word of
    // the low half, and the build from the low word of the low half.
    const DWORD high = DWORD(id.DriverVersion.u.HighPart);
    const DWORD low = id.DriverVersion.u.LowPart;
    WriteLog(log, "Product ID: %u\n", unsigned(HIWORD(high)));
    WriteLog(log, "Version: %u.%u\n", unsigned(LOWORD(high)), unsigned(HIWORD(low)));
    WriteLog(log, "Build: %u\n", unsigned(LOWORD(low)));
    // Build only creates HAL devices, so this reports each listed adapter's single device.
    for (const D3DDeviceInfo& device : adapter.devices) {
        if (device.DeviceType == D3DDEVTYPE_HAL) {
            WriteCapsReport(log, device.d3dCaps);
        }
    }
}

} // namespace

void WriteCapsReport(ILog& log, const D3DCAPS8& caps) {
// Stringizes the field name, so each line reads like "Caps2 = 5", with every value converted to
// unsigned.
#define CAPS_LINE(field) WriteLog(log, #field " = %u\n", unsigned(caps.field))
    CAPS_LINE(Caps);
    CAPS_LINE(Caps2);
    CAPS_LINE(Caps3);
    CAPS_LINE(CursorCaps);
    CAPS_LINE(DevCaps);
    CAPS_LINE(PrimitiveMiscCaps);
    CAPS_LINE(RasterCaps);
    CAPS_LINE(ZCmpCaps);
    CAPS_LINE(SrcBlendCaps);
    CAPS_LINE(DestBlendCaps);
    CAPS_LINE(AlphaCmpCaps);
    CAPS_LINE(ShadeCaps);
    CAPS_LINE(TextureCaps);
    CAPS_LINE(TextureFilterCaps);
    CAPS_LINE(CubeTextureFilterCaps);
    CAPS_LINE(VolumeTextureFilterCaps);
    CAPS_LINE(TextureAddressCaps);
    CAPS_LINE(VolumeTextureAddressCaps);
    CAPS_LINE(LineCaps);
    CAPS_LINE(MaxTextureWidth);
    CAPS_LINE(MaxTextureHeight);
    CAPS_LINE(MaxVolumeExtent);
    CAPS_LINE(MaxTextureRepeat);
    CAPS_LINE(MaxTextureAspectRatio);
    CAPS_LINE(MaxAnisotropy);
    CAPS_LINE(StencilCaps);
    CAPS_LINE(TextureOpCaps);
    CAPS_LINE(FVFCaps);
    CAPS_LINE(MaxTextureBlendStages);
    CAPS_LINE(MaxSimultaneousTextures);
    CAPS_LINE(VertexProcessingCaps);
    CAPS_LINE(MaxActiveLights);
    CAPS_LINE(MaxUserClipPlanes);
    CAPS_LINE(MaxVertexBlendMatrices);
    CAPS_LINE(MaxVertexBlendMatrixIndex);
    // A float field: its whole part, as an unsigned number like the others.
    CAPS_LINE(MaxPointSize);
    CAPS_LINE(MaxPrimitiveCount);
    CAPS_LINE(MaxVertexIndex);
    CAPS_LINE(MaxStreams);
    CAPS_LINE(MaxStreamStride);
#undef CAPS_LINE
    // The major number sits in bits 8-15 and the minor in bits 0-7; for example, 0xFFFE0101 prints
    // 1.1.
    WriteLog(log, "VertexShaderVersion = %u.%u\n", unsigned((caps.VertexShaderVersion >> 8) & 0xFF),
             unsigned(caps.VertexShaderVersion & 0xFF));
    WriteLog(log, "MaxVertexShaderConst = %u\n", unsigned(caps.MaxVertexShaderConst));
    WriteLog(log, "PixelShaderVersion = %u.%u\n", unsigned((caps.PixelShaderVersion >> 8) & 0xFF),
             unsigned(caps.PixelShaderVersion & 0xFF));
    // Printed with %f, unlike the caps lines above.
    WriteLog(log, "MaxPixelShaderValue = %f\n", double(caps.MaxPixelShaderValue));
}

void WriteSystemReport(ILog& log, const AdapterList& adapters) {
    WriteProcessorLine(log);
    WriteOperatingSystemLine(log);
    for (const D3DAdapterInfo& adapter : adapters.Adapters()) {
        WriteAdapterReport(log, adapter);
    }
}
