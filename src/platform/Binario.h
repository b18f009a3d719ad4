#pragma once
// Numbers as the files store them: little-endian in DBF and DBC headers, in the
// binary fields of the later DBF versions and in the compound file and the workbook
// inside it, big-endian in FoxPro memo files.
#include <cstdint>
#include <string>
#include <string_view>

namespace dorvan {

inline std::uint16_t Le16(const void* origem) {
    const auto* p = static_cast<const unsigned char*>(origem);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Le32(const void* origem) {
    const auto* p = static_cast<const unsigned char*>(origem);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t Le64(const void* origem) {
    const auto* p = static_cast<const unsigned char*>(origem);
    return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

inline std::uint16_t Be16(const void* origem) {
    const auto* p = static_cast<const unsigned char*>(origem);
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t Be32(const void* origem) {
    const auto* p = static_cast<const unsigned char*>(origem);
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline void Poe16(void* destino, unsigned v) {
    auto* p = static_cast<unsigned char*>(destino);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void Poe32(void* destino, std::uint32_t v) {
    auto* p = static_cast<unsigned char*>(destino);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void Poe64(void* destino, std::uint64_t v) {
    auto* p = static_cast<unsigned char*>(destino);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The same at a position of a byte string.
inline std::uint16_t Le16(std::string_view s, std::size_t pos) { return Le16(s.data() + pos); }
inline std::uint32_t Le32(std::string_view s, std::size_t pos) { return Le32(s.data() + pos); }
inline void Poe16(std::string& s, std::size_t pos, std::uint16_t v) { Poe16(s.data() + pos, v); }
inline void Poe32(std::string& s, std::size_t pos, std::uint32_t v) { Poe32(s.data() + pos, v); }

} // namespace dorvan
