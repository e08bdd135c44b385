// Stand-in for the integer and float variables until the variable store is in place.
#include "interp/variablen.h"

namespace {
int64_t vari[100];
double varf[100];
bool Gueltig(int n) { return n >= 0 && n < 100; }
} // namespace

int64_t Get_VarI(int n) { return Gueltig(n) ? vari[n] : 0; }
void Set_VarI(int n, int64_t v) {
    if (Gueltig(n)) vari[n] = v;
}
double Get_VarF(int n) { return Gueltig(n) ? varf[n] : 0.0; }
void Set_VarF(int n, double v) {
    if (Gueltig(n)) varf[n] = v;
}
