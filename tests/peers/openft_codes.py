"""Character code tables of the openFT test peer.

The partner speaks EBCDIC: names, selectors and texts of the session PDUs use
the default tables, file data the working tables (defaults changed by a
translate-table file and, for the German reference-version codes, the umlaut
patch). Both directions are plain 256-byte maps.
"""

A2E = bytes.fromhex(
    "00 01 02 03 37 2D 2E 2F 16 05 15 0B 0C 0D 0E 0F"
    "10 11 12 13 3C 3D 32 26 18 19 3F 27 1C 1D 1E 1F"
    "40 5A 7F 7B 5B 6C 50 7D 4D 5D 5C 4E 6B 60 4B 61"
    "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 7A 5E 4C 7E 6E 6F"
    "7C C1 C2 C3 C4 C5 C6 C7 C8 C9 D1 D2 D3 D4 D5 D6"
    "D7 D8 D9 E2 E3 E4 E5 E6 E7 E8 E9 BB BC BD 6A 6D"
    "4A 81 82 83 84 85 86 87 88 89 91 92 93 94 95 96"
    "97 98 99 A2 A3 A4 A5 A6 A7 A8 A9 FB 4F FD FF 07"
    "9F 21 22 23 24 04 06 08 28 29 2A 2B 2C 09 0A 14"
    "30 31 25 33 34 35 36 17 38 39 3A 3B 1A 1B 3E 5F"
    "41 AA B0 B1 9F B2 D0 B5 79 B4 9A 8A BA CA AF A1"
    "90 8F EA FA BE A0 B6 B3 9D DA 9B 8B B7 B8 B9 AB"
    "64 65 62 66 63 67 9E 68 74 71 72 73 78 75 76 77"
    "AC 69 ED EE EB EF EC BF 80 E0 FE DD FC AD AE 59"
    "44 45 42 46 43 47 9C 48 54 51 52 53 58 55 56 57"
    "8C 49 CD CE CB CF CC E1 70 C0 DE DB DC 8D 8E DF"
)
E2A = bytes.fromhex(
    "00 01 02 03 85 09 86 7F 87 8D 8E 0B 0C 0D 0E 0F"
    "10 11 12 13 8F 0A 08 97 18 19 9C 9D 1C 1D 1E 1F"
    "80 81 82 83 84 92 17 1B 88 89 8A 8B 8C 05 06 07"
    "90 91 16 93 94 95 96 04 98 99 9A 9B 14 15 9E 1A"
    "20 A0 E2 E4 E0 E1 E3 E5 E7 F1 60 2E 3C 28 2B 7C"
    "26 E9 EA EB E8 ED EE EF EC DF 21 24 2A 29 3B 9F"
    "2D 2F C2 C4 C0 C1 C3 C5 C7 D1 5E 2C 25 5F 3E 3F"
    "F8 C9 CA CB C8 CD CE CF CC A8 3A 23 40 27 3D 22"
    "D8 61 62 63 64 65 66 67 68 69 AB BB F0 FD FE B1"
    "B0 6A 6B 6C 6D 6E 6F 70 71 72 AA BA E6 B8 C6 80"
    "B5 AF 73 74 75 76 77 78 79 7A A1 BF D0 DD DE AE"
    "A2 A3 A5 B7 A9 A7 B6 BC BD BE AC 5B 5C 5D B4 D7"
    "F9 41 42 43 44 45 46 47 48 49 AD F4 F6 F2 F3 F5"
    "A6 4A 4B 4C 4D 4E 4F 50 51 52 B9 FB FC DB FA FF"
    "D9 F7 53 54 55 56 57 58 59 5A B2 D4 D6 D2 D3 D5"
    "30 31 32 33 34 35 36 37 38 39 B3 7B DC 7D DA 7E"
)

assert len(A2E) == 256 and len(E2A) == 256

# German reference-version codes: ASCII umlauts and sharp s <-> EBCDIC.
DRV_UMLAUTS = ((0xC4, 0xBB), (0xD6, 0xBC), (0xDC, 0xBD), (0xE4, 0xFB), (0xF6, 0x4F),
               (0xFC, 0xFD), (0xDF, 0xFF))

# A translate-table line is read in pieces of at most this many characters,
# as a fixed line buffer would read it.
TRANSLATE_LINE_MAX = 259


def asc_to_ebc(data, table=A2E):
    """Bytes (or latin-1 text) to EBCDIC, byte by byte."""
    if isinstance(data, str):
        data = data.encode("latin-1")
    return bytes(table[b] for b in data)


def ebc_to_asc(data, table=E2A):
    """EBCDIC bytes to ASCII bytes, byte by byte."""
    return bytes(table[b] for b in data)


def ebc_text(data, table=E2A):
    """EBCDIC bytes as a Python text (latin-1 of the ASCII side)."""
    return ebc_to_asc(data, table).decode("latin-1")


def ebc_field(text, width, table=A2E):
    """A text in EBCDIC, cut to and padded with EBCDIC blanks to width bytes."""
    raw = asc_to_ebc(text, table)[:width]
    return raw + b"\x40" * (width - len(raw))


def _scan_hex(token):
    """Leading hexadecimal number of a token the way a %x conversion reads it
    (optional 0x prefix, then at least one hex digit); None when there is none."""
    t = token
    if t[:2] in ("0x", "0X") and len(t) > 2 and t[2] in "0123456789abcdefABCDEF":
        t = t[2:]
    n = 0
    while n < len(t) and t[n] in "0123456789abcdefABCDEF":
        n += 1
    if n == 0:
        return None
    return int(t[:n], 16)


def translate_pieces(text):
    """The pieces a line reader of TRANSLATE_LINE_MAX characters gets from a
    translate-table file: each line, a longer one cut into several pieces."""
    pieces = []
    for line in text.splitlines(keepends=True):
        while len(line) > TRANSLATE_LINE_MAX:
            pieces.append(line[:TRANSLATE_LINE_MAX])
            line = line[TRANSLATE_LINE_MAX:]
        pieces.append(line)
    return pieces


def parse_translate_table(text):
    """Entries of a translate-table file as (direction, position, value),
    direction "a" (ASCII to EBCDIC) or "e" (EBCDIC to ASCII); lines without a
    word, a hex position and a hex value, positions above 255 and words of other
    letters change nothing. The value keeps its low 8 bits."""
    entries = []
    for piece in translate_pieces(text):
        fields = piece.split()
        if len(fields) < 3:
            continue
        pos = _scan_hex(fields[1])
        val = _scan_hex(fields[2])
        if pos is None or val is None or pos > 255:
            continue
        first = fields[0][0]
        if first in "aA":
            entries.append(("a", pos, val & 0xFF))
        elif first in "eE":
            entries.append(("e", pos, val & 0xFF))
    return entries


class CodeTables:
    """Working tables of one connection: a copy of the defaults, changed by a
    translate-table file and the umlaut patch."""

    def __init__(self):
        self.a2e = bytearray(A2E)
        self.e2a = bytearray(E2A)

    def apply_translate_text(self, text):
        for direction, pos, val in parse_translate_table(text):
            (self.a2e if direction == "a" else self.e2a)[pos] = val

    def apply_translate_file(self, path):
        """Reads a translate-table file; False (tables unchanged) when it cannot be read."""
        try:
            with open(path, encoding="latin-1") as f:
                text = f.read()
        except OSError:
            return False
        self.apply_translate_text(text)
        return True

    def apply_drv_umlauts(self):
        for asc, ebc in DRV_UMLAUTS:
            self.a2e[asc] = ebc
            self.e2a[ebc] = asc

    def to_ebc(self, data):
        return asc_to_ebc(data, self.a2e)

    def to_asc(self, data):
        return ebc_to_asc(data, self.e2a)
