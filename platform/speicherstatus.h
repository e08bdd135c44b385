// The memory status of the system for the free-memory limit: total and available
// physical memory, and the "virtual" memory as physical memory plus swap. The
// source of the figures (normally /proc/meminfo) can be replaced for tests.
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

// Reads the status from the source. EINVAL when the text has no MemTotal line.
int Speicher_GetStatus(SpeicherStatus& status);

// Takes the status from the text of /proc/meminfo ("Name:   value kB" lines).
// Without MemAvailable (old kernels) free + buffers + cache stand in for it.
int Speicher_Parse(std::string_view text, SpeicherStatus& status);

} // namespace kalw
