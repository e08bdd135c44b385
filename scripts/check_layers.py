#!/usr/bin/env python3
"""Checks the folder edges of the include graph against the layers.

platform/ and kalcode/ (the shared coded-file source) are at the bottom and
include nothing of ours; core/ includes only them; the subsystems above
(interp, fileio, commands, view, shell, dialogs, lang, transfer, openft)
include core/, the bottom and each other. A qt/ folder stands above its
Qt-free folder: it may include what that folder may, the folder itself, and
qt/ folders of its level or below. Only qt/ folders include Qt.

An edge the layers forbid must be listed in scripts/layer_ausnahmen.txt, one
"source -> header" a line. The list can only shrink: the check also fails for
an entry whose include is gone, so a removed edge cannot come back unnoticed.

  scripts/check_layers.py [--kuerzen]

--kuerzen drops the entries no longer needed from the list (it never adds).
"""
import os
import re
import sys

WURZEL = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTE = os.path.join(WURZEL, 'scripts', 'layer_ausnahmen.txt')
STUFE = {'platform': 0, 'kalcode': 0, 'core': 1, 'interp': 2, 'fileio': 2, 'commands': 2, 'view': 2,
         'shell': 2, 'dialogs': 2, 'lang': 2, 'transfer': 2, 'openft': 2}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT_KOPF = re.compile(r'^Q[A-Za-z0-9]*(/|$)')


def ordner(pfad):
    """(subsystem, is a qt/ folder) of a path below the root; None outside them."""
    teile = pfad.split('/')
    if teile[0] not in STUFE:
        return None
    return teile[0], len(teile) > 2 and teile[1] == 'qt'


def erlaubt(von, nach):
    (a, aqt), (b, bqt) = von, nach
    if a == b and (aqt or not bqt):
        return True
    if bqt and not aqt:
        return False
    sa, sb = STUFE[a], STUFE[b]
    if aqt:
        return sb <= sa
    return sb < sa or sa == sb == 2


def kanten():
    """Every include of a product source: (source, header, kind)."""
    for sub in STUFE:
        for verz, _, dateien in os.walk(os.path.join(WURZEL, sub)):
            for d in sorted(dateien):
                if not d.endswith(('.h', '.cpp')):
                    continue
                pfad = os.path.relpath(os.path.join(verz, d), WURZEL)
                with open(os.path.join(WURZEL, pfad), encoding='utf-8', errors='replace') as f:
                    for zeile in f:
                        m = INCLUDE.match(zeile)
                        if not m:
                            continue
                        ziel = m.group(2)
                        if m.group(1) == '"' and '/' not in ziel:
                            ziel = os.path.join(os.path.dirname(pfad), ziel)
                        yield pfad, ziel, m.group(1)


def main():
    verboten = set()
    qt = []
    for quelle, ziel, art in kanten():
        von = ordner(quelle)
        if art == '<':
            if QT_KOPF.match(ziel) and not von[1]:
                qt.append(f'{quelle} -> <{ziel}>')
            continue
        nach = ordner(ziel)
        if nach and not erlaubt(von, nach):
            verboten.add(f'{quelle} -> {ziel}')
    with open(LISTE, encoding='utf-8') as f:
        liste = [z.strip() for z in f if z.strip() and not z.startswith('#')]
    ausnahmen = set(liste)
    neu = sorted(verboten - ausnahmen)
    alt = sorted(ausnahmen - verboten)
    if '--kuerzen' in sys.argv[1:] and alt:
        with open(LISTE, encoding='utf-8') as f:
            zeilen = f.readlines()
        with open(LISTE, 'w', encoding='utf-8') as f:
            f.writelines(z for z in zeilen if z.strip() not in alt)
        print(f'{len(alt)} entries no longer needed dropped from {os.path.relpath(LISTE, WURZEL)}')
        alt = []
    for z in qt:
        print(f'Qt outside a qt/ folder: {z}')
    for z in neu:
        print(f'include against the layers: {z}')
    for z in alt:
        print(f'exception no longer needed (remove it from the list): {z}')
    print(f'{len(verboten)} edges against the layers, all listed' if not (qt or neu or alt) else
          'layer check failed')
    return 1 if qt or neu or alt else 0


if __name__ == '__main__':
    sys.exit(main())
