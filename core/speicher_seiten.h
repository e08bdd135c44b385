// Page blocks of the memory manager (core/speicher.cpp) for large working
// lists: a block of bytes straight from the kernel, under the same limit as the
// record store, with all its pages faulted in by one call, where a page fault
// each would cost more than filling them. A block of 2 MiB or more is aligned
// to 2 MiB and asks for huge pages, as the record store's chunks do.
#pragma once

#include <cstddef>

// Null after the out-of-memory handling.
void* Mem_AllocSeiten(size_t bytes);
// Takes back a block of Mem_AllocSeiten with the size it was asked for.
void Mem_FreeSeiten(void* block, size_t bytes);
// Faults in the whole pages inside [p, p + bytes) of anonymous memory, for a
// block about to be filled: a fault each costs more than the filling. From
// 4 MiB on on up to four threads, 2 MiB a piece. Changes no byte; where the
// kernel cannot, the pages come by faults.
void Mem_SeitenBelegen(void* p, size_t bytes);
