// The quicksort of SORT: a general routine over an index range whose elements
// the caller reaches through callbacks, so that it can sort records in place
// (exchanging their contents) as well as plain arrays.
#pragma once

#include <cstdint>

// Compares the elements at a and b: < 0, 0, > 0. pivot is the pivot's index.
using SortVergleich = int (*)(void* a, void* b, int32_t pivot, void* kontext);
// The address of element index.
using SortAdresse = void* (*)(int32_t index, void* kontext);
// Exchanges the contents of the elements at a and b.
using SortTausch = void (*)(void* a, void* b, int32_t index, void* kontext);

// Sorts the elements erster..letzter in place; kontext is handed to every callback.
// The pivot is the middle element; its index follows it when an exchange moves it.
// Returns 0.
int Sort_Quick(int32_t erster, int32_t letzter, SortVergleich vergleich, SortAdresse adresse,
               SortTausch tausch, void* kontext);

// The random pre-shuffle before a quicksort of 16 or more elements: n / 32
// exchanges (at least 8, at most 22048) of elements drawn at random from
// erster..letzter, with the generator seeded from the clock. It keeps an already
// ordered range from being the quicksort's worst case.
void Sort_Mischen(int32_t erster, int32_t letzter, SortAdresse adresse, SortTausch tausch, void* kontext);
