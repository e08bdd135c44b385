// Start values of a module's globals, for the reset of the program context
// (Reset_ProgKontext, core/progobjekte.h). A module lists its globals in a tuple
// of Anfangswert defined in its own source below their definitions: the values
// are taken during static initialisation in the order of that one file, so each
// start value lives in one place only, its definition.
#pragma once

#include <algorithm>
#include <tuple>

// Remembers a variable and the value it has when the program starts.
template <class T> class Anfangswert {
  public:
    explicit Anfangswert(T& var) : m_var(&var), m_wert(var) {}
    void Zurueck() const { *m_var = m_wert; }

  private:
    T* m_var;
    T m_wert;
};

// The same for an array (a fixed text buffer).
template <class T, size_t N> class Anfangswert<T[N]> {
  public:
    explicit Anfangswert(T (&var)[N]) : m_var(&var) { std::copy(var, var + N, m_wert); }
    void Zurueck() const { std::copy(m_wert, m_wert + N, *m_var); }

  private:
    T (*m_var)[N];
    T m_wert[N];
};

// Puts every variable of a tuple of Anfangswert back to its start value.
template <class Tupel> void Anfangswerte_Zurueck(const Tupel& werte) {
    std::apply([](const auto&... w) { (w.Zurueck(), ...); }, werte);
}
