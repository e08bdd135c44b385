// The hit positions of the last Check_Sele evaluation (its hit arrays).
#pragma once

#include <cstdint>

// Number of hits of the last evaluation; *spalten (1-based text columns) and
// *laengen point to its arrays, valid until the next evaluation.
int Get_SeleTreffer(const int32_t** spalten, const int32_t** laengen);
