// The memory status of the system for the free-memory limit: total and available
// physical memory, and the "virtual" memory as physical memory plus swap. The
// source of the figures (normally /proc/meminfo) can be replaced for tests. A
// process may meet a limit long before the machine runs out: its address-space
// limit (RLIMIT_AS) or the memory limit of its cgroup (a container), where the
// kernel kills rather than refuses; the real figures are cut down to those limits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kalw {

struct SpeicherStatus {
    uint64_t physGesamt = 0; // bytes of RAM
    uint64_t physFrei = 0;   // bytes available without swapping
    uint64_t virtGesamt = 0; // RAM + swap
    uint64_t virtFrei = 0;   // available RAM + free swap
};

// Delivers the text of /proc/meminfo (or a stand-in); returns 0 or an errno code.
using SpeicherQuelle = std::function<int(std::string& text)>;

// Replaces the source; an empty function restores /proc/meminfo.
void Speicher_SetQuelle(SpeicherQuelle quelle);

// Reads the status from the source, and with the real source cuts it down to the
// process's limits (Speicher_GetGrenze). EINVAL when the text has no MemTotal line.
int Speicher_GetStatus(SpeicherStatus& status);

// A limit on this process's memory other than the machine's: gesamt the limit,
// frei what is left of it; both 0 when there is none.
struct SpeicherGrenze {
    uint64_t gesamt = 0;
    uint64_t frei = 0;
};
// The tightest of the address-space limit (RLIMIT_AS, less the address space in
// use) and the cgroup limit (Speicher_CgroupGrenze of /proc/self/cgroup below
// /sys/fs/cgroup).
SpeicherGrenze Speicher_GetGrenze();
// The memory limit of the cgroup that cgroupText (the text of /proc/self/cgroup)
// names, below the cgroup mount wurzel: the smallest limit of the group and of every
// group above it, version 2 (memory.max, memory.current) or version 1 (the memory
// controller's memory.limit_in_bytes, memory.usage_in_bytes); page cache the
// kernel can drop (inactive_file of memory.stat) does not count as used.
SpeicherGrenze Speicher_CgroupGrenze(std::string_view cgroupText, const std::string& wurzel);
// Cuts a total and an available figure down to the limit g (none: unchanged).
void Speicher_Begrenzen(const SpeicherGrenze& g, uint64_t& gesamt, uint64_t& frei);

// Takes the status from the text of /proc/meminfo ("Name:   value kB" lines).
// Without MemAvailable (old kernels) free + buffers + cache stand in for it.
int Speicher_Parse(std::string_view text, SpeicherStatus& status);

} // namespace kalw
