#!/usr/bin/env python3
"""Checks the folder edges of the include graph against the three floors.

store:     platform/ and kalcode/ (the shared coded-file source) at the bottom,
           including nothing of ours; core/ above them, including only them.
island:    hostlib/ includes only platform/pluginrahmen.h, and nothing includes it.
engine:    interp < lang < fileio < transfer < openft < commands < dialogs < tree; each
           includes the store and the engine folders before it, never one after.
interface: view/ and shell/ (free among each other) and every qt/ folder; they
           include everything below.
A qt/ folder stands above its Qt-free folder: it may include what that folder
may, the folder itself, and qt/ folders of its level or below (levels: platform
and kalcode, core, everything else), so platform/qt/ includes nothing but
platform/ and a Qt-free folder never includes a qt/ one. Only qt/ folders
include Qt.

An edge the floors forbid must be listed in scripts/layer_ausnahmen.txt below
the root, one "source -> header" a line. The list can only shrink: the check
also fails for an entry whose include is gone, so a removed edge cannot come
back unnoticed.

  scripts/check_layers.py [--kuerzen] [ROOT]

ROOT is the tree to check (default: this repository). --kuerzen drops the
entries no longer needed from the list (it never adds).
"""
import os
import re
import sys
from collections import defaultdict

STORE, ENGINE, INTERFACE = 0, 1, 2
FLOOR_NAME = {STORE: 'store', ENGINE: 'engine', INTERFACE: 'interface'}
# Rank of each Qt-free folder: an edge goes from a higher rank to a lower one.
RANG = {'platform': 0, 'kalcode': 0, 'core': 1, 'interp': 2, 'lang': 3, 'fileio': 4, 'transfer': 5,
        'openft': 6, 'commands': 7, 'dialogs': 8, 'tree': 9, 'view': 10, 'shell': 10}
# Folders of one rank that include each other freely.
FREI = {10}
# Islands: they include only the headers named here and nothing includes them
# (hostlib/, the host library, compiles the frame codec and links nothing of KALW).
INSEL = {'hostlib': {'platform/pluginrahmen.h'}}
RANG.update({name: 0 for name in INSEL})
STOCKWERK = {'platform': STORE, 'kalcode': STORE, 'core': STORE, 'view': INTERFACE, 'shell': INTERFACE}
STOCKWERK.update({name: STORE for name in INSEL})
# Level of a qt/ folder's own folder: what qt/ folders it may include.
QT_EBENE = {'platform': 0, 'kalcode': 0, 'core': 1}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT_KOPF = re.compile(r'^Q[A-Za-z0-9]*(/|$)')


def ordner(pfad):
    """(subsystem, is a qt/ folder) of a path below the root; None outside them."""
    teile = pfad.split('/')
    if teile[0] not in RANG:
        return None
    return teile[0], len(teile) > 2 and teile[1] == 'qt'


def stockwerk(o):
    """The floor of a folder: every qt/ folder is on the interface floor."""
    return INTERFACE if o[1] else STOCKWERK.get(o[0], ENGINE)


def erlaubt(von, nach):
    (a, aqt), (b, bqt) = von, nach
    if a == b and (aqt or not bqt):
        return True
    if bqt and not aqt:
        return False
    if aqt:
        return QT_EBENE.get(b, 2) <= QT_EBENE.get(a, 2)
    return RANG[b] < RANG[a] or (RANG[a] == RANG[b] and RANG[a] in FREI)


def kanten(wurzel):
    """Every include of a product source: (source, header, kind)."""
    for sub in RANG:
        for verz, unter, dateien in os.walk(os.path.join(wurzel, sub)):
            unter.sort()
            for d in sorted(dateien):
                if not d.endswith(('.h', '.cpp')):
                    continue
                pfad = os.path.relpath(os.path.join(verz, d), wurzel)
                with open(os.path.join(wurzel, pfad), encoding='utf-8', errors='replace') as f:
                    for zeile in f:
                        m = INCLUDE.match(zeile)
                        if not m:
                            continue
                        ziel = m.group(2)
                        if m.group(1) == '"' and '/' not in ziel:
                            ziel = os.path.join(os.path.dirname(pfad), ziel)
                        yield pfad, ziel, m.group(1)


def ordnername(o):
    return o[0] + ('/qt' if o[1] else '')


def main():
    argumente = [a for a in sys.argv[1:] if a != '--kuerzen']
    wurzel = os.path.abspath(argumente[0]) if argumente else \
        os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    liste_pfad = os.path.join(wurzel, 'scripts', 'layer_ausnahmen.txt')
    verboten = {}
    qt = []
    for quelle, ziel, art in kanten(wurzel):
        von = ordner(quelle)
        if art == '<':
            if QT_KOPF.match(ziel) and not von[1]:
                qt.append(f'{quelle} -> <{ziel}>')
            continue
        nach = ordner(ziel)
        if nach and (von[0] in INSEL or nach[0] in INSEL) and von[0] != nach[0]:
            if ziel not in INSEL.get(von[0], ()):
                verboten[f'{quelle} -> {ziel}'] = (von, nach)
        elif nach and not erlaubt(von, nach):
            verboten[f'{quelle} -> {ziel}'] = (von, nach)
    liste = []
    if os.path.exists(liste_pfad):
        with open(liste_pfad, encoding='utf-8') as f:
            liste = [z.strip() for z in f if z.strip() and not z.startswith('#')]
    ausnahmen = set(liste)
    neu = sorted(set(verboten) - ausnahmen)
    alt = sorted(ausnahmen - set(verboten))
    if '--kuerzen' in sys.argv[1:] and alt:
        with open(liste_pfad, encoding='utf-8') as f:
            zeilen = f.readlines()
        with open(liste_pfad, 'w', encoding='utf-8') as f:
            f.writelines(z for z in zeilen if z.strip() not in alt)
        print(f'{len(alt)} entries no longer needed dropped from {os.path.relpath(liste_pfad, wurzel)}')
        alt = []
    for z in qt:
        print(f'Qt outside a qt/ folder: {z}')
    # Grouped by source folder, so each folder's owner sees their own edges.
    gruppen = defaultdict(list)
    for z in neu:
        gruppen[ordnername(verboten[z][0])].append(z)
    for name in sorted(gruppen):
        von = verboten[gruppen[name][0]][0]
        nach = sorted({verboten[z][1] for z in gruppen[name]})
        ziele = ', '.join(f'{ordnername(n)}/ ({FLOOR_NAME[stockwerk(n)]})' for n in nach)
        print(f'{name}/ ({FLOOR_NAME[stockwerk(von)]} floor): {len(gruppen[name])} includes against the '
              f'layers, into {ziele}')
        for z in gruppen[name]:
            print(f'    {z}')
    for z in alt:
        print(f'exception no longer needed (remove it from the list): {z}')
    print(f'{len(verboten)} edges against the layers, all listed' if not (qt or neu or alt) else
          'layer check failed')
    return 1 if qt or neu or alt else 0


if __name__ == '__main__':
    sys.exit(main())
