// The settings block of "vexa.sys" and the one routine that writes it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

inline constexpr const char* TARGET_FILE_NAME = "vexa.sys";
inline constexpr long SETTINGS_OFFSET = 496;
inline constexpr std::size_t SETTINGS_SIZE = 16;

// The block exactly as it lies in the file: no padding, so the two 32-bit
// times begin at odd offsets. Written byte for byte, so the host must share
// the file's little-endian order.
#pragma pack(push, 1)
struct settings_block {
    std::uint16_t timeout;       // default timeout, seconds
    std::uint8_t timeframe_on;   // 1 when the time frame is enabled
    std::uint32_t frame_start;   // seconds since midnight; 0 when off
    std::uint32_t frame_end;     // seconds since midnight; 0 when off
    std::uint8_t reserved[5];    // always zero
};
#pragma pack(pop)

static_assert(sizeof(settings_block) == SETTINGS_SIZE);
static_assert(SETTINGS_OFFSET % SETTINGS_SIZE == 0, "the block is aligned to its own size");
static_assert(std::endian::native == std::endian::little,
              "the block is written in host order, which must be little-endian");

// Highest timeout the block's field holds.
inline constexpr std::uint32_t TIMEOUT_LIMIT =
    std::numeric_limits<decltype(settings_block::timeout)>::max();

// Writes the block at SETTINGS_OFFSET of TARGET_FILE_NAME in the current
// folder, which must already exist; no other byte changes. Every step and
// every failure is reported on standard output; nothing is returned.
void write_settings(const settings_block& block);
