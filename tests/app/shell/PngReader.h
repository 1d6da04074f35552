// Reads the 8-bit RGB and RGBA PNG files the program writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb; // 3 bytes per pixel, top row first
};

// False for a file that is missing, damaged or of another kind of PNG.
bool ReadPng(const std::filesystem::path& path, PngImage& image);
