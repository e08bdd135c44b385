#!/usr/bin/env python3
"""Collects candidate numbered texts (message and string ids with their
German texts) from design documents given on the command line.

  extract_meldungen.py DOC...            one tab-separated row per candidate:
                                          id, text, source:line, form, context
  extract_meldungen.py --entwurf DOC...  a draft of resources/meldungen_de.txt
                                          for the string ids, conflicts as comments
  extract_meldungen.py --ids DOC...      the sorted string ids that have a text

form is 'before' (number then quoted text), 'after' (quoted text then the
number in parentheses) or 'table' (a table row | number | "text" |). Dialog,
control and menu-item numbers share the notation, so only message ids
(3000-3999) and the listed string ids above them are drafted. The draft is not
the table: texts quoted with unescaped inner quotes come out cut short, so
every row is checked by hand before it enters the table.
"""
import re
import sys

QUOTED = r'"((?:\\.|[^"\\])*)"'
BEFORE = re.compile(r'(?<![\w.])(\d{2,5})\s+\(?' + QUOTED)
AFTER = re.compile(QUOTED + r'\s+\(((?:[A-Za-z0-9]+,? )*)(\d{2,5})([^)"]*)\)')
TABLE = re.compile(r'\|\s*(\d{3,5})\s*\|\s*' + QUOTED)

# String resources outside the message range: status-bar indicators, start-up
# failures, the idle text and two item texts.
EXTRA_STRING_IDS = {32776, 32777, 32778, 32779, 32780, 32781, 32782, 32820,
                    33023, 33037, 57345, 59140}


def rows(path):
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            for m in BEFORE.finditer(line):
                ctx = line[max(0, m.start() - 40):m.start()].replace('\t', ' ')
                yield m.group(1), m.group(2), f'{path}:{lineno}', 'before', ctx
            for m in TABLE.finditer(line):
                yield m.group(1), m.group(2), f'{path}:{lineno}', 'table', ''
            for m in AFTER.finditer(line):
                ctx = (m.group(2) or '') + '|' + (m.group(4) or '')
                if ' to ' in ctx:  # a range of ids, not one id
                    continue
                yield m.group(3), m.group(1), f'{path}:{lineno}', 'after', ctx


def is_string_id(n):
    return 3000 <= n < 4000 or n in EXTRA_STRING_IDS


def unescape_markdown(text):
    return text.replace('\\"', '"').replace('\\|', '|')


def collect(paths):
    texts = {}
    for path in paths:
        for num, text, src, _form, _ctx in rows(path):
            n = int(num)
            if is_string_id(n):
                texts.setdefault(n, {}).setdefault(unescape_markdown(text), []).append(src)
    return texts


def main():
    args = sys.argv[1:]
    mode = args.pop(0) if args and args[0].startswith('--') else ''
    if mode == '--entwurf':
        for n, variants in sorted(collect(args).items()):
            if len(variants) > 1:
                for text, srcs in variants.items():
                    print(f'# conflict {n} "{text}" ({", ".join(srcs)})')
            text = max(variants, key=len)
            print(f'{n} "{text}"')
    elif mode == '--ids':
        for n in sorted(collect(args)):
            print(n)
    else:
        for r in rows_all(args):
            print('\t'.join(r))


def rows_all(paths):
    for path in paths:
        yield from rows(path)


if __name__ == '__main__':
    main()
