"""Unpacking of the editor's packed stream, for the FSEND partner.

A packed stream is a 76-byte header with the stream's name, then units cut
into parts of at most the largest part size, each part led by 16 bytes
(unit number, unit length, part length, unit length so far; big-endian).
A unit is bzip2 output (Python's own bz2), enciphered (Blowfish with a chained
layout of random, time, check and length blocks), or both.

Only the reading direction lives here: the partner never packs.  The values
that both sides must share (a 256-byte substitution table for the password, an
8-byte key suffix and two check words) are not fixed by the protocol; the
partner gets them on its command line (CipherValues.from_options).
"""

import bz2
import struct

from fsend_blowfish import Blowfish, MASK

MARKER = b"ZUB_TARVEK_PACKER_CRYPT_DATA_"
HEADER_LEN = 76
PART_HEADER_LEN = 16
KEY_LEN = 56
PREAMBLE_BLOCKS = 12
# Streams of this version number or later mix random blocks in sparser groups.
SPARSE_GROUPS_FROM = (1 << 16) + 4

# Failure codes of the unpacking side, as the packer numbers them.
ERR_BAD_BLOCK = 10  # the enciphered unit ends inside a block
ERR_CHECK = 12  # the check block does not match: wrong password or values
ERR_UNIT_NUMBER = 15
ERR_PARAM = 17
ERR_RECORDS = 18
ERR_LENGTHS = 30  # a part that does not fit its unit ("Fehler Laengen")
ERR_BZIP2 = -4  # the bzip2 stream is damaged (its BZ_DATA_ERROR)

# A unit never unpacks to more than this; a bigger claim is a broken stream.
MAX_UNIT_PLAIN = 64 << 20


class UnpackError(Exception):
    def __init__(self, code, text):
        super().__init__("%s (code %d)" % (text, code))
        self.code = code
        self.text = text


class CipherValues:
    """The values both sides of the cipher must share."""

    def __init__(self, subst, suffix, check):
        if len(subst) != 256:
            raise ValueError("the substitution table needs 256 bytes, got %d" % len(subst))
        if len(suffix) != 8:
            raise ValueError("the key suffix needs 8 bytes, got %d" % len(suffix))
        self.subst = bytes(subst)
        self.suffix = bytes(suffix)
        self.check = (check[0] & MASK, check[1] & MASK)

    @classmethod
    def from_options(cls, subst_hex, suffix_hex, check_text):
        words = [w for w in check_text.replace(":", ",").split(",") if w]
        if len(words) != 2:
            raise ValueError("the check words are two hexadecimal words separated by a comma")
        return cls(bytes.fromhex(subst_hex), bytes.fromhex(suffix_hex), (int(words[0], 16), int(words[1], 16)))


def _c_text(field):
    """A NUL-terminated text field."""
    end = field.find(b"\0")
    return field if end < 0 else field[:end]


def _decimal(field, what):
    text = _c_text(field)
    if not text or not text.isdigit():
        raise UnpackError(ERR_PARAM, "packer header: %s is not a decimal number: %r" % (what, bytes(field)))
    return int(text)


def version_number(major, minor, patch):
    return (major % 256) * 65536 + (minor % 256) * 256 + patch % 256


def parse_header(data):
    """The packer header, its name and data, from the bytes that carry exactly them."""
    if len(data) < HEADER_LEN:
        raise UnpackError(ERR_PARAM, "packer header shorter than %d bytes: %d" % (HEADER_LEN, len(data)))
    if _c_text(data[0:32]) != MARKER:
        raise UnpackError(ERR_PARAM, "packer header without marker: %r" % bytes(data[0:32]))
    version_text = _c_text(data[32:48]).decode("latin-1")
    pieces = version_text.split(".")
    if len(pieces) != 3 or not all(p.isdigit() for p in pieces):
        raise UnpackError(ERR_PARAM, "packer header version is not major.minor.patch: %r" % version_text)
    major, minor, patch = (int(p) for p in pieces)
    head = {
        "version": version_text,
        "version_number": version_number(major, minor, patch),
        "total_length": _decimal(data[48:56], "total length"),
        "header_length": _decimal(data[56:60], "header length"),
        "kind": chr(data[60]),
        "mode": chr(data[61]),
        "flag1": chr(data[62]),
        "flag2": chr(data[63]),
        "name_length": _decimal(data[64:68], "name length"),
        "data_length": _decimal(data[68:76], "data length"),
    }
    if head["header_length"] != HEADER_LEN:
        raise UnpackError(ERR_PARAM, "packer header length is %d, not %d" % (head["header_length"], HEADER_LEN))
    if head["kind"] not in "BR" or head["mode"] not in "BEC":
        raise UnpackError(ERR_PARAM, "packer kind %r or mode %r unknown" % (head["kind"], head["mode"]))
    if not 1 <= head["name_length"] <= 257:
        raise UnpackError(ERR_PARAM, "packer name length %d outside 1..257" % head["name_length"])
    whole = HEADER_LEN + head["name_length"] + head["data_length"]
    if head["total_length"] != whole:
        raise UnpackError(ERR_PARAM,
                          "packer total length %d, but header, name and data make %d" % (head["total_length"], whole))
    if len(data) != whole:
        raise UnpackError(ERR_PARAM, "packer header announces %d bytes, %d came" % (whole, len(data)))
    name = bytes(data[HEADER_LEN:HEADER_LEN + head["name_length"]])
    if name[-1] != 0 or 0 in name[:-1]:
        raise UnpackError(ERR_PARAM, "packer name is not one NUL-terminated text: %r" % name)
    head["name"] = name[:-1]
    head["data"] = bytes(data[HEADER_LEN + head["name_length"]:])
    # Unpadded unused bytes would not break the reader, but the header is
    # meant to be zero behind each text.
    head["padding_clean"] = all(
        not any(_c_tail(data[a:b])) for a, b in ((0, 32), (32, 48), (48, 56), (56, 60), (64, 68), (68, 76)))
    return head


def _c_tail(field):
    end = field.find(b"\0")
    return b"" if end < 0 else field[end:]


def password_from_name(name):
    """The stream password that the name text "file.<time>.<clock>.<name>.txt" implies.

    Returns (password, 0), or (first 54 bytes, 1) for a name without four dots.
    The password is built like a C string: a missing character of the name
    part ends it there.
    """
    dots = [i for i, b in enumerate(name) if b == 0x2E]
    if len(dots) < 4:
        return bytes(name[:54]), 1
    part_a = name[dots[0] + 1:dots[1]][:32]
    part_b = name[dots[1] + 1:dots[2]][:32]
    part_c = name[dots[2] + 1:dots[-1]][:32]

    def char(i):
        return part_c[i:i + 1] or b"\0"

    text = b"#" + part_a + b"." + char(3) + b"!" + part_b + b"!" + char(1) + b"." + part_c + b"." + char(4)
    return text.split(b"\0", 1)[0], 0


def key_string_1(password_copy, suffix):
    text = (bytes(password_copy) + bytes(suffix))[:KEY_LEN]
    return (text * (KEY_LEN // len(text) + 1))[:KEY_LEN]


def key_string_2(key1, seconds, millis):
    stamp = ("%d %d " % (_signed32(seconds), _signed32(millis))).encode("ascii")
    return (stamp + key1[len(stamp):])[:KEY_LEN]


def _signed32(word):
    return word - (1 << 32) if word & 0x80000000 else word


def group_layout(millis, version):
    """(random blocks per group, data blocks between groups)."""
    count = millis % 16 + 3
    return count, count * (20 if version >= SPARSE_GROUPS_FROM else 2)


def decipher(data, password_copy, values, version):
    """The plain bytes of one enciphered unit; raises UnpackError."""
    if len(data) % 8:
        raise UnpackError(ERR_BAD_BLOCK, "enciphered unit of %d bytes is not whole blocks" % len(data))
    words = struct.unpack(">%dI" % (len(data) // 4), data)
    blocks = len(words) // 2
    if blocks < PREAMBLE_BLOCKS + 2:
        raise UnpackError(ERR_BAD_BLOCK, "enciphered unit of %d blocks is shorter than its preamble" % blocks)
    key1 = key_string_1(password_copy, values.suffix)
    k1 = Blowfish(key1)

    def chained(cipher, index, chain):
        left, right = cipher.decrypt(words[2 * index], words[2 * index + 1])
        return ((left - chain[0]) & MASK, (right - chain[1]) & MASK), (words[2 * index], words[2 * index + 1])

    chain = (words[2 * (PREAMBLE_BLOCKS - 1)], words[2 * (PREAMBLE_BLOCKS - 1) + 1])
    (seconds, millis), chain = chained(k1, PREAMBLE_BLOCKS, chain)
    check, chain = chained(k1, PREAMBLE_BLOCKS + 1, chain)
    if check != values.check:
        raise UnpackError(ERR_CHECK, "check block %08X %08X does not match: wrong password or cipher values" % check)
    k2 = Blowfish(key_string_2(key1, seconds, millis))
    count, interval = group_layout(millis, version)
    chain = (0, 0)
    index = PREAMBLE_BLOCKS + 2
    counter = 0
    out = []
    while True:
        if counter == 0:
            if blocks - index < count:
                raise UnpackError(ERR_BAD_BLOCK, "enciphered unit ends inside a group of random blocks")
            index += count
            chain = (words[2 * index - 2], words[2 * index - 1])
            counter = interval
        if index >= blocks:
            raise UnpackError(ERR_BAD_BLOCK, "enciphered unit ends without its length block")
        plain, chain = chained(k2, index, chain)
        index += 1
        if index == blocks:
            break
        out.append(plain)
        counter -= 1
    first, second = plain
    if first != second or first > 8 or (first == 0) != (not out):
        raise UnpackError(ERR_BAD_BLOCK,
                          "length block %08X %08X does not fit %d data blocks" % (first, second, len(out)))
    raw = struct.pack(">%dI" % (2 * len(out)), *(w for block in out for w in block))
    return raw[:len(raw) - 8 + first] if out else b""


def decompress(data):
    """One whole bzip2 stream; raises UnpackError."""
    engine = bz2.BZ2Decompressor()
    try:
        plain = engine.decompress(data, max_length=MAX_UNIT_PLAIN + 1)
    except (OSError, EOFError, ValueError) as fault:
        raise UnpackError(ERR_BZIP2, "bzip2 stream damaged: %s" % fault) from None
    if len(plain) > MAX_UNIT_PLAIN:
        raise UnpackError(ERR_BZIP2, "bzip2 unit unpacks to more than %d bytes" % MAX_UNIT_PLAIN)
    if not engine.eof:
        raise UnpackError(ERR_BZIP2, "bzip2 stream ends early")
    if engine.unused_data:
        raise UnpackError(ERR_BZIP2, "%d bytes follow the bzip2 stream" % len(engine.unused_data))
    return plain


def split_kind_r(data):
    """The bodies of a kind-'R' unit: 4-byte lengths that count themselves."""
    bodies = []
    pos = 0
    while pos < len(data):
        if len(data) - pos < 4:
            raise UnpackError(ERR_RECORDS, "record length field cut off at %d" % pos)
        length = int.from_bytes(data[pos:pos + 4], "big")
        if length < 4 or length > len(data) - pos:
            raise UnpackError(ERR_RECORDS, "record length %d at %d does not fit the unit" % (length, pos))
        bodies.append(data[pos + 4:pos + length])
        pos += length
    return b"".join(bodies)


class StreamReader:
    """Takes the parts of a packed stream one by one and yields whole units."""

    def __init__(self, head, values):
        self.head = head
        self.values = values
        self.password = None
        self.password_result = None
        if head["mode"] in "BE":
            if values is None:
                raise UnpackError(ERR_PARAM, "the stream is enciphered, but no cipher values were given")
            password, self.password_result = password_from_name(head["name"])
            if not 4 <= len(password) <= KEY_LEN:
                raise UnpackError(20, "password of %d characters outside 4..56" % len(password))
            self.password = bytes(values.subst[b] for b in password)
        self.unit_number = 1
        self.pending = bytearray()
        self.total = None

    def part(self, data):
        """Feeds one part with its header; returns the unit's plain bytes when it is complete, else None."""
        if len(data) < PART_HEADER_LEN:
            raise UnpackError(ERR_LENGTHS, "part of %d bytes has no part header" % len(data))
        number, total, length, so_far = struct.unpack(">4I", data[:PART_HEADER_LEN])
        if number != self.unit_number:
            raise UnpackError(ERR_UNIT_NUMBER, "part of unit %d where unit %d was due" % (number, self.unit_number))
        if length != len(data) - PART_HEADER_LEN:
            raise UnpackError(ERR_LENGTHS,
                              "Fehler Laengen %d: part says %d bytes, carries %d" % (length, length,
                                                                                     len(data) - PART_HEADER_LEN))
        if self.total is None:
            self.total = total
        elif total != self.total:
            raise UnpackError(ERR_LENGTHS,
                              "unit length changes from %d to %d inside unit %d" % (self.total, total, number))
        if so_far != len(self.pending) + length or so_far > total:
            raise UnpackError(ERR_LENGTHS, "Fehler Laengen %d: part ends at %d after %d bytes of a %d-byte unit" %
                              (length, so_far, len(self.pending), total))
        self.pending += data[PART_HEADER_LEN:]
        if so_far < total:
            return None
        unit = bytes(self.pending)
        self.pending = bytearray()
        self.total = None
        self.unit_number += 1
        return self.unpack_unit(unit)

    def unpack_unit(self, unit):
        mode = self.head["mode"]
        if mode in "BE":
            unit = decipher(unit, self.password, self.values, self.head["version_number"])
        if mode in "BC":
            unit = decompress(unit)
        if self.head["kind"] == "R":
            unit = split_kind_r(unit)
        return unit

    def unit_open(self):
        return self.total is not None
