/*
 * Encodes an Image into JPEG bytes in memory with libjpeg. EncodeJpeg installs an error handler
 * whose error_exit longjmps back to the setjmp in Compress, which then returns false; EncodeJpeg
 * then destroys the compressor, frees the buffer and throws. Grey writes the mean of red, green
 * and blue as one channel, the other kinds write RGB; alpha is never written, and Cutout picks its
 * own quality constant.
 */
#include "tools/imagegen/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace imagegen {

namespace {

struct ErrorManager {
    // pub must be the first member, because OnError casts cinfo->err, which points at pub, back to
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg needs error_exit not to return, so it jumps back to Compress.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Suppresses libjpeg's messages; errors are reported by the exception instead.
void Silent(j_common_ptr) {}

// Everything that must survive a longjmp lives in the structures passed in.
bool Compress(jpeg_compress_struct* cinfo, const Image& image, JpegKind kind,
              std::vector<JSAMPLE>* row, unsigned char** buffer, unsigned long* size) {
    // setjmp returns nonzero only when OnError jumps back, so the code below runs once.
    if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump))
        return false;
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = JDIMENSION(image.Width());
    cinfo->image_height = JDIMENSION(image.Height());
    const bool grey = kind == JpegKind::Grey;
    cinfo->input_components = grey ? 1 : 3;
    cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(cinfo);
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(cinfo, kind == JpegKind::Cutout ? kCutoutJpegQuality : kJpegQuality, TRUE);
    cinfo->optimize_coding = TRUE;
    cinfo->dct_method = JDCT_ISLOW;
    // Sets every component's sampling to 1×1, so there is no chroma subsampling; this must come
    // after jpeg_set_defaults, which sets these factors.
    for (int c = 0; c < cinfo->num_components; ++c) {
        cinfo->comp_info[c].h_samp_factor = 1;
        cinfo->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(cinfo, TRUE);
    // One row buffer is reused for every scanline.
    row->resize(size_t(image.Width()) * (grey ? 1 : 3));
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = int(cinfo->next_scanline);
        JSAMPLE* out = row->data();
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& c = image.At(x, y);
            if (grey) {
                *out++ = ToByte(Mean(c));
            } else {
                *out++ = ToByte(c.r);
                *out++ = ToByte(c.g);
                *out++ = ToByte(c.b);
            }
        }
        JSAMPROW rows[1] = {row->data()};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const Image& image, JpegKind kind) {
    if (image.Empty())
        throw std::invalid_argument("cannot encode an empty image");
    // The longjmp lands inside Compress, so this frame's locals are only touched again after
    // Compress has returned.
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = Silent;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row;
    const bool ok = Compress(&cinfo, image, kind, &row, &buffer, &size);
    // The compressor is destroyed on success and on failure alike, before the result is read.
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes;
    // After a failure the buffer may be null or only partly written, so it is copied only on
    // success.
    if (ok && buffer)
        bytes.assign(buffer, buffer + size);
    // jpeg_mem_dest allocates with malloc, so the buffer is freed with free, also after a failure.
    std::free(buffer);
    if (!ok)
        throw std::runtime_error("JPEG encoding failed");
    return bytes;
}

} // namespace imagegen
