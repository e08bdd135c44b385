// The memory manager: every allocation of the program goes through here.
// - Mem_Alloc/Mem_Realloc/Mem_Free: blocks under the free-memory limit (5 % of
//   physical memory plus swap left, and 5 % of physical memory available without
//   swapping); the first failure tells the user (3014, or 3486
//   and the end of the program while a procedure or command file runs).
// - Mem_AllocTab/Mem_FreeTab: reusable working buffers of the Malloc-Tabelle.
// - Mem_AllocTeil: small record-store objects from the 256 KiB blocks of an
//   area's arena, addressed by 32-bit handles (block number, offset / 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct SatzSpeicher;

// ---------------------------------------------------------------------------
// Checked allocation

// Memory status of the system (bytes). The "virtual" pair is what the limit is
// taken from: physical memory plus swap.
struct SpeicherStatus {
    uint64_t physGesamt = 0, physFrei = 0;
    uint64_t auslagGesamt = 0, auslagFrei = 0;
    uint64_t virtGesamt = 0, virtFrei = 0;
};

// null after the out-of-memory handling; the caller owns the block until Mem_Free.
void* Mem_Alloc(size_t bytes);
// null after the out-of-memory handling; the old block then stays valid.
void* Mem_Realloc(void* block, size_t bytes);
void Mem_Free(void* block); // null does nothing
// Blocks allocated together under one free-memory check: bloecke[i] receives
// bytes[i]. False after the out-of-memory handling, with none of them kept.
bool Mem_AllocMehrere(void** bloecke, const size_t* bytes, size_t anzahl);
// The same for arrays of millions of entries: each is mapped on its own, and
// growing it moves its pages instead of copying them. Only the Gross functions
// take such a block. From 2 MiB on it is 2 MiB-aligned and asks for huge pages,
// as Mem_AbbildGross's: COMPARE's radix sort writes to 256 places at once, and
// on a virtual machine each 4 KiB page cost a fault of its own on first touch.
void* Mem_AllocGross(size_t bytes);
void* Mem_ReallocGross(void* block, size_t bytes);
void Mem_FreeGross(void* block); // null does nothing
// Unchecked: null when the block cannot be mapped, and nobody is told (the
// working arrays of core/grossfeld.h, whose commands report it themselves).
// Huge pages as above: SORT takes its contents in random order, and with 4 KiB
// pages each take missed the address cache.
void* Mem_AbbildGross(size_t bytes);
// Available memory in bytes; with status, the whole status. 0 when unknown.
uint64_t Get_SpeicherStatus(SpeicherStatus* status);
// Replaces the text of /proc/meminfo by what quelle returns (tests); an empty
// function returns to the system's.
void Mem_SetStatusQuelle(std::function<std::string()> quelle);

// ---------------------------------------------------------------------------
// Working buffers

struct MallocEintrag {
    void* block;
    int32_t groesse; // requested size + 64
    uint8_t belegt;  // 1 handed out
};
extern MallocEintrag* malloctab; // allocated by Handle_Areas
extern short malloctabanz;
extern short malloctabmax; // 102

// A buffer of at least bytes, reused when one of exactly that size is free; null
// after the out-of-memory handling. A full table (3127) still hands the buffer out.
void* Mem_AllocTab(size_t bytes);
// Gives a buffer back for reuse; an unknown one is freed and reported (3126).
void Mem_FreeTab(void* puffer);

// ---------------------------------------------------------------------------
// Arenas

constexpr int MEM_BLOCKNUMMERN = 65536; // block 0 is never used, so handle 0 is null
extern uint8_t* memblocktab[MEM_BLOCKNUMMERN];

// The address of an arena handle: one table load and an add (hot path).
inline uint8_t* Mem_Adresse(uint32_t handle) {
    return memblocktab[handle >> 16] + ((handle & 0xFFFFu) << 2);
}
// A chunk of bytes (rounded up to 4) from the arena of sp (null: the global
// store's). Returns its handle, 0 when no block can be had or the chunk does not
// fit a block; *groesse gets bytes, or 0.
uint32_t Mem_AllocTeil(int32_t bytes, SatzSpeicher* sp, int32_t* groesse);
// Frees all blocks of an arena at once.
void Mem_FreeArena(SatzSpeicher* sp);
// Tells the arena of sp (null: the global store's) that it will grow by at least
// bytes more (0: nothing known): its fresh pages are then faulted in as far
// ahead as that, and none ahead once it is used up. Never more than it will
// really take, or the pages faulted in for nothing count as the program's memory.
void Mem_Vorlauf(SatzSpeicher* sp, int64_t bytes);

// Handles of Mem_Alloc'd blocks kept in fixed images (the note text of a
// record header): 0 = none. Mem_HandleNeu gives 0 when the table cannot grow.
uint32_t Mem_HandleNeu(void* block);
void* Mem_HandleZeiger(uint32_t handle);
void Mem_HandleFrei(uint32_t handle); // forgets the handle; the block stays with the caller
