"""The folder-edge check (scripts/check_layers.py) on small trees of its own.

Covered: the edges the three floors allow pass; an upward edge of each kind
fails and is named under its source folder; the exception list lets a listed
edge pass, fails for an entry whose include is gone, and --kuerzen drops it.
"""
import os
import subprocess
import sys
import tempfile
import unittest

SKRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_layers.py')

# Allowed edges, one source and the header it includes a row.
ERLAUBT = [
    ('core/a.cpp', 'platform/b.h'),
    ('core/a.cpp', 'kalcode/b.h'),
    ('lang/a.cpp', 'interp/b.h'),
    ('commands/a.cpp', 'openft/b.h'),
    ('dialogs/a.cpp', 'commands/b.h'),
    ('view/a.cpp', 'dialogs/b.h'),
    ('view/a.cpp', 'shell/b.h'),
    ('shell/a.cpp', 'view/b.h'),
    ('shell/qt/a.cpp', 'view/qt/b.h'),
    ('dialogs/qt/a.cpp', 'shell/b.h'),
    ('core/qt/a.cpp', 'platform/qt/b.h'),
    ('view/qt/a.cpp', 'view/b.h'),
]
# Edges against the floors.
VERBOTEN = [
    ('platform/a.cpp', 'core/b.h'),
    ('kalcode/a.cpp', 'platform/b.h'),
    ('core/a.cpp', 'interp/b.h'),
    ('core/a.h', 'shell/b.h'),
    ('interp/a.cpp', 'commands/b.h'),
    ('fileio/a.cpp', 'transfer/b.h'),
    ('commands/a.cpp', 'dialogs/b.h'),
    ('lang/a.cpp', 'view/b.h'),
    ('dialogs/a.cpp', 'shell/b.h'),
    ('view/a.cpp', 'view/qt/b.h'),
    ('platform/qt/a.cpp', 'core/b.h'),
    ('core/qt/a.cpp', 'view/qt/b.h'),
]


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self._verz = tempfile.TemporaryDirectory()
        self.wurzel = self._verz.name

    def tearDown(self):
        self._verz.cleanup()

    def datei(self, pfad, text=''):
        voll = os.path.join(self.wurzel, pfad)
        os.makedirs(os.path.dirname(voll), exist_ok=True)
        with open(voll, 'w', encoding='utf-8') as f:
            f.write(text)

    def kante(self, quelle, kopf):
        self.datei(kopf, '#pragma once\n')
        self.datei(quelle, f'#include "{kopf}"\n')

    def ausnahmen(self, *zeilen):
        self.datei('scripts/layer_ausnahmen.txt', '# exceptions\n' + ''.join(z + '\n' for z in zeilen))

    def pruefe(self, *zusatz):
        r = subprocess.run([sys.executable, SKRIPT, *zusatz, self.wurzel], capture_output=True, text=True)
        return r.returncode, r.stdout

    def test_allowed_edges_pass(self):
        for quelle, kopf in ERLAUBT:
            self.kante(quelle, kopf)
        # A header named without folder lies beside its source.
        self.datei('interp/c.cpp', '#include "d.h"\n#include <vector>\n')
        self.datei('view/qt/c.cpp', '#include <QWidget>\n')
        rc, aus = self.pruefe()
        self.assertEqual(0, rc, aus)

    def test_each_upward_edge_fails_under_its_source_folder(self):
        for quelle, kopf in VERBOTEN:
            self.kante(quelle, kopf)
        self.kante('commands/c.cpp', 'interp/b.h')  # allowed beside them
        rc, aus = self.pruefe()
        self.assertEqual(1, rc, aus)
        # Each edge is named once, below the heading of its source folder.
        gruppe = {}
        ordner = None
        for zeile in aus.splitlines():
            if zeile.startswith('    '):
                gruppe[zeile.strip()] = ordner
            else:
                ordner = zeile.split(' ')[0]
        for quelle, kopf in VERBOTEN:
            self.assertEqual(os.path.dirname(quelle) + '/', gruppe.get(f'{quelle} -> {kopf}'), aus)
        self.assertEqual(len(VERBOTEN), len(gruppe), aus)

    def test_qt_outside_a_qt_folder_fails(self):
        self.datei('view/a.cpp', '#include <QString>\n')
        rc, aus = self.pruefe()
        self.assertEqual(1, rc, aus)
        self.assertIn('Qt outside a qt/ folder: view/a.cpp -> <QString>', aus)

    def test_exception_list_only_shrinks(self):
        self.kante('interp/a.cpp', 'commands/b.h')
        self.ausnahmen('interp/a.cpp -> commands/b.h')
        self.assertEqual(0, self.pruefe()[0])
        # The include is gone: its entry fails until --kuerzen drops it.
        self.datei('interp/a.cpp', '')
        rc, aus = self.pruefe()
        self.assertEqual(1, rc, aus)
        self.assertIn('exception no longer needed (remove it from the list): interp/a.cpp -> commands/b.h', aus)
        rc, aus = self.pruefe('--kuerzen')
        self.assertEqual(0, rc, aus)
        with open(os.path.join(self.wurzel, 'scripts/layer_ausnahmen.txt'), encoding='utf-8') as f:
            self.assertEqual('# exceptions\n', f.read())
        # Once dropped, the edge fails again when it comes back.
        self.kante('interp/a.cpp', 'commands/b.h')
        self.assertEqual(1, self.pruefe()[0])


if __name__ == '__main__':
    unittest.main()
