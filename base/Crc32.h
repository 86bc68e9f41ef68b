// The CRC-32 of zlib and PNG (polynomial 0xEDB88320, reflected, inverted
// before and after), so a file's checksum can be checked with any common
// tool.
#pragma once
#include <cstddef>
#include <cstdint>

// The checksum of size bytes; pass a previous result as crc to go on over
// more bytes as if they followed.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
