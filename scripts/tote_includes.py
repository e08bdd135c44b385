#!/usr/bin/env python3
"""Finds the includes of our own headers that a source uses nothing of.

A quoted include is a candidate when the source names nothing the header
itself declares at namespace scope (its macros, types, functions, variables,
enumerators; forward declarations, namespaces and the members, parameters and
locals of its classes and functions do not count), a name after "." or "->"
not counting as named. Each candidate is left out in turn and the
source compiled alone (syntax only, without the precompiled headers, so a
standard header that only the precompiled set brings is missed at once); one
whose absence still compiles stays out while the next is tried. A source's own
header stays, as do sources that do not compile alone to begin with. Trying
every include, not only the candidates, would take hours and mostly find
includes that are needed but also come through another header.

  scripts/tote_includes.py BUILD [--apply] [-j N] [FILE ...]

BUILD is a configured build folder (its compile_commands.json). Without
--apply the includes found are only listed. Headers are not looked at: what
a header drops, its includers may be relying on.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ORDNER = ('platform', 'core', 'interp', 'fileio', 'commands', 'view', 'shell',
          'dialogs', 'lang', 'transfer', 'openft', 'kalcode')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
BEZEICHNER = re.compile(r'[A-Za-z_]\w*')
NAME_ZUGRIFF = re.compile(r'(?:(\.|->)\s*)?([A-Za-z_]\w*)')
SCHLUESSEL = set("""alignas asm auto bool break case catch char char16_t char32_t char8_t class
  co_await concept const consteval constexpr constinit continue default delete do double else enum
  explicit export extern false float friend goto if for inline int long mutable namespace new
  nullptr operator private protected public register requires return short signed sizeof static
  static_assert static_cast const_cast reinterpret_cast decltype noexcept struct switch template
  this thread_local throw true try typedef typeid typename union unsigned using virtual void
  volatile wchar_t while override final defined alignof""".split())
# What a header declares, roughly and generously: a name wrongly taken as
# declared only spares its include the compile test.
DEKLARATION = [re.compile(p, re.M) for p in (
    r'#\s*define\s+(\w+)',
    r'\b(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)',
    r'\busing\s+(\w+)\s*=',
    r'typedef[^;]*?\b(\w+)\s*(?:\[[^\]]*\])?;',
    r'\b(\w+)\s*\(',
    r'^\s*(\w+)\s*(?:=[^=]|,|$)',
    r'\b(\w+)\s*(?:\[[^\]]*\])*\s*(?:=[^=][^;]*)?;',
    r'\b(\w+)\s*\{')]


def ohne_kommentare(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)


OFFEN_BLEIBT = re.compile(r'(?:\bnamespace\b[^;{}]*|\benum\b[^;{}]*|\bextern\s*""\s*)$')


def ohne_koerper(text):
    """The text without the bodies of classes and functions: their members,
    parameters and locals are no names a source takes from the header, while a
    source's own locals often share them ("laenge", "text"). The bodies of
    namespaces and enums stay, since they declare names of the header.
    Parameter lists go too: a default argument looks like a variable."""
    text = re.sub(r"'(\\.|[^'\\\n])*'", "''", text)
    while True:
        kurz = re.sub(r'\([^()]*\)', '@@', text)
        if kurz == text:
            break
        text = kurz
    text = text.replace('@@', '()')
    aus = []
    tiefe = 0  # depth inside a dropped body
    for teil in re.split(r'([{}])', text):
        if teil == '{':
            if tiefe or not OFFEN_BLEIBT.search(aus[-1].rsplit(';', 1)[-1] if aus else ''):
                tiefe += 1
            if tiefe <= 1:
                aus.append(teil)
        elif teil == '}':
            if tiefe:
                tiefe -= 1
            if not tiefe:
                aus.append(teil)
        elif not tiefe:
            aus.append(teil)
    return ''.join(aus)


_deklariert = {}


def deklariert(kopf):
    """The names a header declares itself; None when it is not ours."""
    if kopf not in _deklariert:
        try:
            with open(kopf, encoding='utf-8', errors='replace') as f:
                text = ohne_kommentare(f.read())
        except OSError:
            _deklariert[kopf] = None
            return None
        text = re.sub(r'\b(?:class|struct|union|enum(?:\s+class)?)\s+\w+\s*;', '', ohne_koerper(text))
        namen = set()
        for p in DEKLARATION:
            namen.update(m.group(1) for m in p.finditer(text))
        for m in re.finditer(r'\benum\b[^{;]*\{([^}]*)\}', text):
            namen.update(re.findall(r'(?:^|,)\s*(\w+)', m.group(1)))
        # Opening a namespace declares nothing: every header of ours opens kalw.
        _deklariert[kopf] = namen - SCHLUESSEL - set(re.findall(r'\bnamespace\s+(\w+)', text))
    return _deklariert[kopf]


def genannte_namen(text):
    """The names a source uses on their own: a name after "." or "->" is a
    member of some object, which does not tell whose header declares it (a
    member "anzahl" of one header's struct would keep every header declaring a
    variable "anzahl" included)."""
    return set(m.group(2) for m in NAME_ZUGRIFF.finditer(text) if not m.group(1))


def befehl_fuer(eintrag):
    """The compile command without object, precompiled header and optimisation."""
    teile = shlex.split(eintrag['command'])
    aus = []
    i = 0
    while i < len(teile):
        t = teile[i]
        if t in ('-o', '-include'):
            i += 2
            continue
        if t in ('-c', '-fpch-preprocess', '-Winvalid-pch') or t.startswith('-O') or t.startswith('-g'):
            i += 1
            continue
        aus.append(t)
        i += 1
    return aus


def uebersetzt(befehl, zeilen, verz):
    with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as f:
        f.writelines(zeilen)
        name = f.name
    try:
        r = subprocess.run(befehl + ['-iquote', verz, '-fsyntax-only', '-w', '-x', 'c++', name],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return r.returncode == 0
    finally:
        os.unlink(name)


WURZEL = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def kandidat(zeile, verz, stamm, genannt):
    """The header a line includes when the source names nothing it declares."""
    m = INCLUDE.match(zeile)
    if not m or os.path.splitext(os.path.basename(m.group(1)))[0] == stamm:
        return None
    kopf = m.group(1) if '/' in m.group(1) else os.path.relpath(os.path.join(verz, m.group(1)), WURZEL)
    namen = deklariert(os.path.join(WURZEL, kopf))
    return None if namen is None or namen & genannt else m.group(1)


def pruefe(quelle, befehl):
    with open(quelle, encoding='utf-8', errors='surrogateescape') as f:
        zeilen = f.readlines()
    verz = os.path.dirname(quelle)
    stamm = os.path.splitext(os.path.basename(quelle))[0]
    genannt = genannte_namen(ohne_kommentare(''.join(zeilen)))
    if not any(kandidat(z, verz, stamm, genannt) for z in zeilen):
        return quelle, []
    if not uebersetzt(befehl, zeilen, verz):
        return quelle, None
    tot = []
    for i, z in enumerate(zeilen):
        name = kandidat(z, verz, stamm, genannt)
        if not name:
            continue
        versuch = zeilen[:i] + ['\n'] + zeilen[i + 1:]
        if uebersetzt(befehl, versuch, verz):
            zeilen = versuch
            tot.append((i, name))
    return quelle, tot


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('build')
    ap.add_argument('--apply', action='store_true')
    ap.add_argument('-j', type=int, default=2)
    ap.add_argument('dateien', nargs='*')
    a = ap.parse_intermixed_args()
    wurzel = WURZEL
    with open(os.path.join(a.build, 'compile_commands.json')) as f:
        eintraege = json.load(f)
    auswahl = {os.path.abspath(d) for d in a.dateien}
    arbeit = {}
    for e in eintraege:
        rel = os.path.relpath(e['file'], wurzel)
        if rel.split('/')[0] not in ORDNER or rel.endswith('_main.cpp'):
            continue
        if auswahl and os.path.abspath(e['file']) not in auswahl:
            continue
        arbeit[e['file']] = befehl_fuer(e)
    gesamt = 0
    with ThreadPoolExecutor(a.j) as pool:
        for quelle, tot in pool.map(lambda q: pruefe(q, arbeit[q]), sorted(arbeit)):
            rel = os.path.relpath(quelle, wurzel)
            if tot is None:
                print(f'{rel}: does not compile alone, skipped', file=sys.stderr)
                continue
            for i, name in tot:
                print(f'{rel}:{i + 1}: {name}')
            gesamt += len(tot)
            if a.apply and tot:
                with open(quelle, encoding='utf-8', errors='surrogateescape') as f:
                    zeilen = f.readlines()
                weg = {i for i, _ in tot}
                bleibt = []
                for i, z in enumerate(zeilen):
                    # A block of includes removed whole leaves one blank line, not two.
                    if i in weg or (not z.strip() and i - 1 in weg and bleibt and not bleibt[-1].strip()):
                        continue
                    bleibt.append(z)
                with open(quelle, 'w', encoding='utf-8', errors='surrogateescape') as f:
                    f.writelines(bleibt)
            sys.stdout.flush()
    print(f'{gesamt} includes not needed', file=sys.stderr)


if __name__ == '__main__':
    main()
