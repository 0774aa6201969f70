#pragma once
// The start of a real PNG file, made by hand: its signature and a complete
// IHDR chunk claiming any size, with no pixels after it. Enough for every
// reader of image sizes, and no decoder gets an image out of it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline std::uint32_t png_crc32(const unsigned char* data, std::size_t n) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put_big_endian32(std::vector<unsigned char>* out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>(v >> shift));
}

inline std::vector<unsigned char> png_header(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put_big_endian32(&bytes, 13);
    const std::size_t chunk = bytes.size();
    for (char c : std::string("IHDR")) bytes.push_back(static_cast<unsigned char>(c));
    put_big_endian32(&bytes, width);
    put_big_endian32(&bytes, height);
    for (unsigned char b : {8, 6, 0, 0, 0}) bytes.push_back(b);  // 8-bit RGBA
    put_big_endian32(&bytes, png_crc32(bytes.data() + chunk, bytes.size() - chunk));
    return bytes;
}

inline bool write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
