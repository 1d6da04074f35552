/*
 * Encodes raw grey or red-green-blue pixel rows into a JPEG held in memory with libjpeg's
 * compressor, and builds solid-colour test images on top of that. EncodeJpeg points libjpeg at a
 * memory destination, feeds it one scanline at a time from top to bottom, then copies the
 * library's buffer into a vector and frees it.
 */
#include "tests/support/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace testsupport {

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, unsigned width, unsigned height,
                                int channels, int quality) {
    // A buffer of the wrong length is refused before libjpeg is touched. For example, 4×2 RGB
    // needs exactly 24 bytes.
    if (pixels.size() != size_t(width) * height * channels)
        throw std::invalid_argument("EncodeJpeg: pixel count does not match the size");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself and sets size. The buffer must later be released
    // with free, which the end of this function does.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Sampling factors of 1 on every component turn chroma subsampling off, so flat colours
    // survive with almost no change.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * channels);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed and the buffer is freed.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> SolidJpeg(unsigned width, unsigned height, uint8_t red, uint8_t green,
                               uint8_t blue) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    return EncodeJpeg(pixels, width, height, 3);
}

} // namespace testsupport
