#include "platform/d3dx8/tex/JpegDecoder.h"

#include <d3dx8.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

namespace d3dx {

namespace {

// Images beyond this many pixels are refused rather than allocated: a damaged
// header can claim up to 65535 × 65535.
constexpr unsigned long long kMaxPixels = 1ull << 26;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings other than version notices are corrupt-data notices: damaged data
// would otherwise come out as garbage pixels (data that ends early as a grey
// lower part) and count as success.
void onMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM)
        onError(cinfo);
}

void silent(j_common_ptr) {}

enum class Stage { Header, Pixels };

// Everything between setjmp and a possible longjmp lives in cinfo or behind
// the image pointer, none of it in this frame.
HRESULT run(jpeg_decompress_struct* cinfo, const BYTE* data, size_t size, Stage stage,
            DecodedImage* image) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (setjmp(err->jump))
        return D3DXERR_INVALIDDATA;

    jpeg_mem_src(cinfo, data, (unsigned long)size);
    jpeg_read_header(cinfo, TRUE);
    image->width = cinfo->image_width;
    image->height = cinfo->image_height;
    const bool grey = cinfo->num_components == 1;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    image->format = grey ? D3DFMT_L8 : D3DFMT_R8G8B8;
    if (stage == Stage::Header)
        return S_OK;

    if ((unsigned long long)image->width * image->height > kMaxPixels)
        return E_OUTOFMEMORY;
#ifdef JCS_EXTENSIONS
    // Colour comes out in the byte order of D3DFMT_R8G8B8 (blue first).
    constexpr J_COLOR_SPACE kRgbOut = JCS_EXT_BGR;
#else
    constexpr J_COLOR_SPACE kRgbOut = JCS_RGB;
#endif
    cinfo->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : kRgbOut;
    jpeg_start_decompress(cinfo);
    const UINT bytes = grey ? 1 : 3;
    image->pitch = image->width * bytes;
    image->bits.resize(size_t(image->pitch) * image->height);

    // Grey and colour rows are decoded in place; CMYK goes through a row of
    // its own, four bytes a pixel.
    JSAMPARRAY cmykRow =
        cmyk ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                           cinfo->output_width * 4, 1)
             : nullptr;
    while (cinfo->output_scanline < cinfo->output_height) {
        BYTE* out = image->bits.data() + size_t(cinfo->output_scanline) * image->pitch;
        if (!cmyk) {
            JSAMPROW row = out;
            jpeg_read_scanlines(cinfo, &row, 1);
            if (!grey && kRgbOut == JCS_RGB) {
                for (UINT x = 0; x < image->width; ++x)
                    std::swap(out[3 * x], out[3 * x + 2]);
            }
            continue;
        }
        jpeg_read_scanlines(cinfo, cmykRow, 1);
        const BYTE* in = cmykRow[0];
        for (UINT x = 0; x < image->width; ++x) {
            // Stored inverted, as image editors write CMYK JPEGs.
            const BYTE* p = in + 4 * x;
            out[3 * x + 0] = BYTE(p[2] * p[3] / 255);
            out[3 * x + 1] = BYTE(p[1] * p[3] / 255);
            out[3 * x + 2] = BYTE(p[0] * p[3] / 255);
        }
    }
    jpeg_finish_decompress(cinfo);
    return S_OK;
}

HRESULT decode(const void* data, size_t size, Stage stage, DecodedImage& image) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!data || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return D3DXERR_INVALIDDATA;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = silent;
    jpeg_create_decompress(&cinfo);
    HRESULT hr;
    try {
        hr = run(&cinfo, bytes, size, stage, &image);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    jpeg_destroy_decompress(&cinfo);
    if (FAILED(hr))
        image = DecodedImage();
    return hr;
}

} // namespace

HRESULT DecodeJpeg(const void* data, size_t size, DecodedImage& image) {
    return decode(data, size, Stage::Pixels, image);
}

HRESULT ReadJpegInfo(const void* data, size_t size, D3DXIMAGE_INFO& info) {
    DecodedImage header;
    const HRESULT hr = decode(data, size, Stage::Header, header);
    if (FAILED(hr))
        return hr;
    info.Width = header.width;
    info.Height = header.height;
    info.Depth = 1;
    info.MipLevels = 1;
    info.Format = header.format;
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = D3DXIFF_JPG;
    return S_OK;
}

} // namespace d3dx
