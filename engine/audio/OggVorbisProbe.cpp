#include "engine/audio/OggVorbisProbe.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace Engine {

namespace {

// A page: "OggS", version, flags, granule position (8), serial (4), sequence (4), CRC (4), the
// segment count and the segment table, then the data.
constexpr std::size_t PageHeader = 27;
// The largest page: its header, 255 segments of 255 bytes.
constexpr std::size_t LargestPage = PageHeader + 255 + 255 * 255;

uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t ReadI64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<int64_t>(v);
}

// The page's checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first, over the
// page with its own CRC field taken as zero.
uint32_t PageCrc(const unsigned char* page, std::size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = r & 0x80000000u ? r << 1 ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xff];
    }
    return crc;
}

// The length of the whole, intact page at `p` (at most `available` bytes), else 0.
std::size_t PageLength(const unsigned char* p, std::size_t available) {
    if (available < PageHeader || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    const std::size_t segments = p[26];
    if (available < PageHeader + segments) return 0;
    std::size_t length = PageHeader + segments;
    for (std::size_t i = 0; i < segments; ++i) length += p[PageHeader + i];
    if (length > available || PageCrc(p, length) != ReadU32(p + 22)) return 0;
    return length;
}

}  // namespace

std::optional<OggVorbisInfo> ProbeOggVorbis(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);

    // The first page holds the identification header alone: 1, "vorbis", version 0, channels,
    // rate.
    std::vector<unsigned char> head(std::min(size, LargestPage));
    if (!in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size())))
        return std::nullopt;
    const std::size_t first = PageLength(head.data(), head.size());
    if (first == 0 || !(head[5] & 0x02)) return std::nullopt;
    const unsigned char* packet = head.data() + PageHeader + head[26];
    if (first - (PageHeader + head[26]) < 30 || packet[0] != 1 ||
        std::memcmp(packet + 1, "vorbis", 6) != 0 || ReadU32(packet + 7) != 0)
        return std::nullopt;
    const uint32_t serial = ReadU32(head.data() + 14);
    OggVorbisInfo info;
    info.channels = packet[11];
    info.sampleRate = static_cast<int>(ReadU32(packet + 12));
    if (info.channels == 0 || info.sampleRate <= 0) return std::nullopt;

    // The last page ends the file and belongs to the same stream; its granule position is the
    // number of frames.
    std::vector<unsigned char> tail(std::min(size, LargestPage));
    in.seekg(std::streamoff(size - tail.size()));
    if (!in.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tail.size())))
        return std::nullopt;
    for (std::size_t at = tail.size() >= PageHeader ? tail.size() - PageHeader + 1 : 0; at-- > 0;) {
        if (tail[at] != 'O' || PageLength(tail.data() + at, tail.size() - at) != tail.size() - at)
            continue;
        const unsigned char* page = tail.data() + at;
        if (ReadU32(page + 14) != serial) return std::nullopt;
        info.frames = ReadI64(page + 6);
        if (info.frames <= 0) return std::nullopt;
        return info;
    }
    return std::nullopt;
}

}  // namespace Engine
