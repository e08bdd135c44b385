// The variables of the command language: 100 each of integer, line-number, float and string.
#pragma once

#include <cstdint>

// A number of 100 or more (or below 0) is ignored: readers return 0, writers do nothing.
int64_t Get_VarI(int n);
void Set_VarI(int n, int64_t v);
double Get_VarF(int n);
void Set_VarF(int n, double v);
