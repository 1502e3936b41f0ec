#pragma once
// Large buffers filled once and read often (a listing of 100,000 entries takes tens of MB) pay a
// page fault per 4 KiB page on first touch, which on virtual machines costs microseconds each.

#include <cstddef>

namespace vemo_sys {

// Asks the kernel to back the 2 MiB-aligned part of [data, data + bytes) with transparent huge
// pages, before the buffer is first touched: one fault per 2 MiB instead of one per 4 KiB. Buffers
// under 4 MiB are left alone, and so is every system that does not offer it; nothing fails.
void advise_huge_pages(const void* data, std::size_t bytes) noexcept;

}  // namespace vemo_sys
