"""Which includes scripts/tote_includes.py takes as candidates for its compile test.

Covered: a header's struct members, parameters and locals are no names a source
takes from it; a name after "." or "->" is no use of the header declaring it;
what a header declares at namespace scope (functions, variables, enumerators,
types, macros) keeps its include.
"""
import importlib.util
import os
import tempfile
import unittest

SKRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'tote_includes.py')

KOPF = '''#pragma once
namespace kalw {
struct Eintrag {
    const char16_t* text = nullptr;
    int laenge = 0;
    int Laenge() const { int rest = laenge; return rest; }
};
int Eintragen(int laenge, const char16_t* text, bool neu = false);
extern int eintraganz;
enum Art { ART_EINS, ART_ZWEI };
} // namespace kalw
#define EINTRAG_MAX 16
'''


class Kandidaten(unittest.TestCase):
    def setUp(self):
        spec = importlib.util.spec_from_file_location('tote_includes', SKRIPT)
        self.t = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(self.t)
        self._verz = tempfile.TemporaryDirectory()
        self.t.WURZEL = self._verz.name
        os.makedirs(os.path.join(self._verz.name, 'interp'))
        with open(os.path.join(self._verz.name, 'interp', 'eintrag.h'), 'w', encoding='utf-8') as f:
            f.write(KOPF)

    def tearDown(self):
        self._verz.cleanup()

    def kandidat(self, quelle):
        genannt = self.t.genannte_namen(self.t.ohne_kommentare(quelle))
        verz = os.path.join(self._verz.name, 'core')
        return self.t.kandidat('#include "interp/eintrag.h"\n', verz, 'quelle', genannt)

    def test_only_names_of_namespace_scope_keep_the_include(self):
        faelle = [
            # source, whether the include is a candidate for the compile test
            ('int f(const char16_t* text, int laenge) { return laenge; }', True),
            ('int f(S& s, S* p) { return s.laenge + p->laenge + p-> eintraganz; }', True),
            ('namespace kalw { int rest, neu; }', True),
            ('int f() { return kalw::Eintragen(0, nullptr); }', False),
            ('int f() { return eintraganz; }', False),
            ('int f() { return ART_ZWEI; }', False),
            ('kalw::Eintrag e;', False),
            ('char p[EINTRAG_MAX];', False),
        ]
        for quelle, kandidat in faelle:
            with self.subTest(quelle=quelle):
                self.assertEqual(kandidat, self.kandidat(quelle) is not None)


if __name__ == '__main__':
    unittest.main()
