// Work spread over the processor's cores: a parallel-for over index ranges.
// The caller takes the first share itself and joins the others before it goes
// on, so nothing runs behind its back. The workers must touch only data that
// nothing else touches meanwhile (arrays prepared before, or their own part of
// an output); they must not call the record store's allocators, the messages
// or Qt. No exception may leave a worker.
//
// The number of threads follows the machine (std::thread::hardware_concurrency,
// and the cores the process may run on, at most ARBEITER_MAX), 1 below a job's size threshold. KALW_THREADS=n
// in the environment caps it (1: everything on the calling thread); Arbeiter_Vorgabe sets count and threshold
// for tests, so that a small job runs parallel too.
#pragma once

#include <cstddef>
#include <functional>

namespace kalw {

constexpr int ARBEITER_MAX = 16;

// Threads for a job of menge units whose parallel run pays from schwelle
// units on: 1 below it, else the machine's count (capped as above).
int Arbeiter_Anzahl(size_t menge, size_t schwelle);

// The cores the process may run on (taskset, a container's set), at most
// ARBEITER_MAX: what the automatic count is taken from.
int Arbeiter_Kerne();

// Forces the count (anzahl > 0; 0: automatic again) and, with schwelle > 0,
// the threshold of every job in place of its own (0: each job's own).
void Arbeiter_Vorgabe(int anzahl, size_t schwelle);

// Runs f(t) for t = 0..anzahl-1, t = 0 on the calling thread; returns when all
// are done. A thread that cannot be started is run on the calling thread.
void Arbeiter_Alle(int anzahl, const std::function<void(int)>& f);

// Splits 0..n into anzahl contiguous ranges of nearly equal size and runs
// f(von, bis, t) for range t as Arbeiter_Alle does; empty ranges are skipped.
void Arbeiter_Bereiche(size_t n, int anzahl, const std::function<void(size_t, size_t, int)>& f);

// Runs f(i) for every i of 0..aufgaben on anzahl threads, each taking the next
// task that is free (tasks of unequal size balance out; give the large first).
void Arbeiter_Aufgaben(size_t aufgaben, int anzahl, const std::function<void(size_t)>& f);

} // namespace kalw
