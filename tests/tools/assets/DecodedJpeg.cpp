/*
 * Decodes JPEG bytes held in memory through libjpeg, either the header alone or every pixel.
 * Decode sets up a decompressor whose error handler longjmps back into Run, so a libjpeg error
 * does not end the process. On any error Run returns false, and the result is reset to an empty
 * DecodedJpeg with components 0. The decompressor is destroyed on both paths.
 */
#include "tests/tools/assets/DecodedJpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// pub must stay the first member so that the jpeg_error_mgr pointer libjpeg holds in cinfo->err
// can be cast back to ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    // libjpeg requires error_exit not to return, so control jumps back to the setjmp in Run.
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

bool Run(jpeg_decompress_struct* cinfo, std::span<const uint8_t> bytes, bool pixels,
         DecodedJpeg* out) {
    // setjmp is placed in Run so that its frame is live during every libjpeg call. Any error later
    // in this function resumes here and returns false.
    if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump))
        return false;
    // jpeg_mem_src takes the size as unsigned long.
    jpeg_mem_src(cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(cinfo, TRUE);
    out->width = int(cinfo->image_width);
    out->height = int(cinfo->image_height);
    out->components = cinfo->num_components;
    if (!pixels)
        return true;
    jpeg_start_decompress(cinfo);
    // Rows are packed with no padding: width × components bytes each.
    out->pixels.resize(size_t(out->width) * out->height * out->components);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            out->pixels.data() + size_t(cinfo->output_scanline) * out->width * out->components;
        // One scanline per call, written at the row for the current output_scanline, which libjpeg
        // advances.
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

DecodedJpeg Decode(std::span<const uint8_t> bytes, bool pixels) {
    DecodedJpeg out;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    jpeg_create_decompress(&cinfo);
    if (!Run(&cinfo, bytes, pixels, &out))
        out = DecodedJpeg();
    jpeg_destroy_decompress(&cinfo);
    return out;
}

} // namespace

DecodedJpeg ReadJpegHeader(std::span<const uint8_t> bytes) {
    return Decode(bytes, false);
}
DecodedJpeg DecodeJpegPixels(std::span<const uint8_t> bytes) {
    return Decode(bytes, true);
}
