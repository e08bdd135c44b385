"""Self-tests of the FSEND partner: its Blowfish, its unpacking, the file it
hands out and its answers to a small client that talks like the editor."""

import bz2
import json
import os
import random
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import fsend_packer  # noqa: E402
import fsend_partner  # noqa: E402
from fsend_blowfish import MASK, Blowfish  # noqa: E402

PARTNER = os.path.join(HERE, "fsend_partner.py")
DEADLINE = 60.0  # only bounds a hang

# The published Blowfish vectors: 8-byte keys (key, plain, cipher) ...
ECB_VECTORS = """
0000000000000000 0000000000000000 4EF997456198DD78
FFFFFFFFFFFFFFFF FFFFFFFFFFFFFFFF 51866FD5B85ECB8A
3000000000000000 1000000000000001 7D856F9A613063F2
1111111111111111 1111111111111111 2466DD878B963C9D
0123456789ABCDEF 1111111111111111 61F9C3802281B096
1111111111111111 0123456789ABCDEF 7D0CC630AFDA1EC7
FEDCBA9876543210 0123456789ABCDEF 0ACEAB0FC6A0A28D
7CA110454A1A6E57 01A1D6D039776742 59C68245EB05282B
0131D9619DC1376E 5CD54CA83DEF57DA B1B8CC0B250F09A0
07A1133E4A0B2686 0248D43806F67172 1730E5778BEA1DA4
3849674C2602319E 51454B582DDF440A A25E7856CF2651EB
04B915BA43FEB5B6 42FD443059577FA2 353882B109CE8F1A
0113B970FD34F2CE 059B5E0851CF143A 48F4D0884C379918
0170F175468FB5E6 0756D8E0774761D2 432193B78951FC98
43297FAD38E373FE 762514B829BF486A 13F04154D69D1AE5
07A7137045DA2A16 3BDD119049372802 2EEDDA93FFD39C79
04689104C2FD3B2F 26955F6835AF609A D887E0393C2DA6E3
37D06BB516CB7546 164D5E404F275232 5F99D04F5B163969
1F08260D1AC2465E 6B056E18759F5CCA 4A057A3B24D3977B
584023641ABA6176 004BD6EF09176062 452031C1E4FADA8E
025816164629B007 480D39006EE762F2 7555AE39F59B87BD
49793EBC79B3258F 437540C8698F3CFA 53C55F9CB49FC019
4FB05E1515AB73A7 072D43A077075292 7A8E7BFA937E89A3
49E95D6D4CA229BF 02FE55778117F12A CF9C5D7A4986ADB5
018310DC409B26D6 1D9D5C5018F728C2 D1ABB290658BC778
1C587F1C13924FEF 305532286D6F295A 55CB3774D13EF201
0101010101010101 0123456789ABCDEF FA34EC4847B268B2
1F1F1F1F0E0E0E0E 0123456789ABCDEF A790795108EA3CAE
E0FEE0FEF1FEF1FE 0123456789ABCDEF C39E072D9FAC631D
0000000000000000 FFFFFFFFFFFFFFFF 014933E0CDAFF6E4
FFFFFFFFFFFFFFFF 0000000000000000 F21E9A77B71C49BC
0123456789ABCDEF 0000000000000000 245946885754369A
FEDCBA9876543210 FFFFFFFFFFFFFFFF 6B5C5A9C5D9E0A5A
"""
# ... and keys of 1 to 24 bytes cut from one key, plain FEDCBA9876543210.
VARIABLE_KEY = bytes.fromhex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677")
VARIABLE_KEY_CIPHERS = """
F9AD597C49DB005E E91D21C1D961A6D6 E9C2B70A1BC65CF3 BE1E639408640F05 B39E44481BDB1E6E 9457AA83B1928C0D
8BB77032F960629D E87A244E2CC85E82 15750E7A4F4EC577 122BA70B3AB64AE0 3A833C9AFFC537F6 9409DA87A90F6BF2
884F80625060B8B4 1F85031C19E11968 79D9373A714CA34F 93142887EE3BE15C 03429E838CE2D14B A4299E27469FF67B
AFD5AED1C1BC96A8 10851C0E3858DA9F E6F51ED79B9DB21F 64A6E14AFD36B46F 80C7D7D45A5479AD 05044B62FA52D080
""".split()

# Cipher values of the tests: a permutation, a suffix and two check words.
SUBST = bytes((b * 167 + 61) % 256 for b in range(256))
SUFFIX = bytes.fromhex("5A17C3E80B96F421")
CHECK = (0x4B414C57, 0x0F5E4D21)
VALUES = fsend_packer.CipherValues(SUBST, SUFFIX, CHECK)
CIPHER_ARGS = ["--cipher-subst", SUBST.hex(), "--cipher-suffix", SUFFIX.hex(), "--cipher-check",
               "%08X,%08X" % CHECK]
NAME_TEXT = b"file.1765800000.123456.BUILDHOST.txt"
NAME_PASSWORD = b"#1765800000.L!123456!U.BUILDHOST.D"


class BlowfishVectors(unittest.TestCase):

    def test_fixed_keys(self):
        for line in ECB_VECTORS.split("\n"):
            if not line:
                continue
            key, plain, cipher = (bytes.fromhex(x) for x in line.split())
            with self.subTest(key=line):
                box = Blowfish(key)
                self.assertEqual(box.encrypt_bytes(plain), cipher)
                self.assertEqual(box.decrypt_bytes(cipher), plain)

    def test_keys_of_every_length_to_24_bytes(self):
        plain = bytes.fromhex("FEDCBA9876543210")
        for length, cipher in enumerate(VARIABLE_KEY_CIPHERS, 1):
            with self.subTest(length=length):
                box = Blowfish(VARIABLE_KEY[:length])
                self.assertEqual(box.encrypt_bytes(plain).hex().upper(), cipher)
                self.assertEqual(box.decrypt_bytes(bytes.fromhex(cipher)), plain)

    def test_56_byte_key_round_trip(self):
        box = Blowfish(bytes(range(56)))
        for left, right in ((0, 0), (MASK, 1), (0x01234567, 0x89ABCDEF)):
            self.assertEqual(box.decrypt(*box.encrypt(left, right)), (left, right))


# -- a packer for the tests only, written from the format ---------------------

def encipher(source, password_copy, values, version, seconds, millis):
    """One enciphered unit as the editor's packer makes it."""
    text = (password_copy + values.suffix)[:56]
    key1 = (text * 56)[:56]
    stamp = b"%d %d " % (seconds, millis)
    key2 = stamp + key1[len(stamp):]
    k1, k2 = Blowfish(key1), Blowfish(key2)
    rng = random.Random(seconds + millis)
    count = millis % 16 + 3
    interval = count * (20 if version >= 0x010004 else 2)
    out = []
    chain = [0, 0]

    def put(box, left, right):
        chain[:] = box.encrypt((left + chain[0]) & MASK, (right + chain[1]) & MASK)
        out.extend(chain)

    def noise(box, blocks):
        for _ in range(blocks):
            put(box, rng.getrandbits(32), rng.getrandbits(32))

    noise(k1, 12)
    put(k1, seconds, millis)
    put(k1, *values.check)
    chain[:] = [0, 0]
    counter = pos = last = 0
    while True:
        if counter == 0:
            noise(k2, count)
            counter = interval
        if pos >= len(source):
            break
        block = source[pos:pos + 8]
        last = len(block)
        block = block.ljust(8, b"\0")
        put(k2, int.from_bytes(block[:4], "big"), int.from_bytes(block[4:], "big"))
        pos += 8
        counter -= 1
    put(k2, last, last)
    return struct.pack(">%dI" % len(out), *out)


def cut_parts(unit, number, largest):
    parts = []
    done = 0
    while True:
        length = min(largest - 16, len(unit) - done)
        done += length
        parts.append(struct.pack(">4I", number, len(unit), length, done) + unit[done - length:done])
        if done >= len(unit):
            return parts


class TestPacker:
    """Packs buffers into a header and parts; fixed time values keep it repeatable."""

    def __init__(self, mode="B", kind="B", version=(1, 0, 4), name=NAME_TEXT, password=NAME_PASSWORD,
                 values=VALUES, largest=32000, seconds=1765800000, millis=0, flags=b"WB"):
        self.mode, self.kind, self.version, self.name = mode, kind, version, name
        self.number = version[0] * 65536 + version[1] * 256 + version[2]
        self.values, self.largest, self.seconds, self.millis, self.flags = values, largest, seconds, millis, flags
        self.password_copy = bytes(values.subst[b] for b in password)
        self.units = 0

    def header(self):
        def field(text, size):
            return text.encode("ascii").ljust(size, b"\0")

        name_length = len(self.name) + 1
        return (field("ZUB_TARVEK_PACKER_CRYPT_DATA_", 32) + field("%d.%d.%d" % self.version, 16) +
                field("%d" % (76 + name_length), 8) + field("76", 4) + self.kind.encode() + self.mode.encode() +
                self.flags + field("%d" % name_length, 4) + field("0", 8) + self.name + b"\0")

    def unit(self, data):
        if self.kind == "R":
            data = struct.pack(">I", len(data) + 4) + data
        if self.mode in "BC":
            data = bz2.compress(data, 9)
        if self.mode in "BE":
            data = encipher(data, self.password_copy, self.values, self.number, self.seconds, self.millis)
        return data

    def parts(self, data):
        self.units += 1
        return cut_parts(self.unit(data), self.units, self.largest)


class Unpacking(unittest.TestCase):

    def reader(self, packer, values=VALUES):
        return fsend_packer.StreamReader(fsend_packer.parse_header(packer.header()), values)

    def round_trip(self, packer, buffers, values=VALUES):
        reader = self.reader(packer, values)
        got = []
        for data in buffers:
            parts = packer.parts(data)
            for part in parts[:-1]:
                self.assertIsNone(reader.part(part))
            got.append(reader.part(parts[-1]))
        self.assertFalse(reader.unit_open())
        return got

    def test_modes_kinds_and_versions_round_trip(self):
        rnd = random.Random(7)
        noise = bytes(rnd.getrandbits(8) for _ in range(70000))
        buffers = [b"", b"x", b"12345678", b"123456789", noise[:49152], b"A" * 49152, noise[:480]]
        for mode, kind, version, millis in (("B", "B", (1, 0, 4), 0), ("E", "B", (1, 0, 4), 13),
                                            ("C", "B", (1, 0, 4), 5), ("B", "R", (1, 0, 4), 9),
                                            ("E", "B", (1, 0, 3), 0), ("B", "B", (2, 1, 0), 999)):
            with self.subTest(mode=mode, kind=kind, version=version, millis=millis):
                packer = TestPacker(mode=mode, kind=kind, version=version, millis=millis)
                self.assertEqual(self.round_trip(packer, buffers), buffers)

    def test_enciphered_layout(self):
        # 8 x (preamble 12 + time + check + data + random + last) bytes; a
        # group of random blocks first, after every interval data blocks, and
        # before the last block when the data end on a group.
        for size, millis, version, data_blocks, groups in (
                (0, 0, 0x010004, 0, 1), (8, 0, 0x010004, 1, 1), (9, 0, 0x010004, 2, 1),
                (60 * 8, 0, 0x010004, 60, 2), (60 * 8 + 1, 0, 0x010004, 61, 2), (120 * 8, 16, 0x010004, 120, 3),
                (6 * 8, 0, 0x010003, 6, 2), (7 * 8, 1, 0x010003, 7, 1)):
            with self.subTest(size=size, millis=millis, version=hex(version)):
                source = bytes(range(256)) * (size // 256) + bytes(range(size % 256))
                copy = bytes(SUBST[b] for b in NAME_PASSWORD)
                unit = encipher(source, copy, VALUES, version, 1765800000, millis)
                count = millis % 16 + 3
                self.assertEqual(len(unit), 8 * (12 + 1 + 1 + data_blocks + groups * count + 1))
                self.assertEqual(fsend_packer.decipher(unit, copy, VALUES, version), source)

    def test_length_block_of_short_and_whole_sources(self):
        # The last block holds {n, n}: 0 for nothing, 8 for whole blocks, else the rest.
        copy = bytes(SUBST[b] for b in NAME_PASSWORD)
        key1 = fsend_packer.key_string_1(copy, SUFFIX)
        k2 = Blowfish(fsend_packer.key_string_2(key1, 1765800000, 0))
        for size, n in ((0, 0), (8, 8), (9, 1), (16, 8), (23, 7)):
            with self.subTest(size=size):
                unit = encipher(b"q" * size, copy, VALUES, 0x010004, 1765800000, 0)
                words = struct.unpack(">4I", unit[-16:])
                left, right = k2.decrypt(words[2], words[3])
                self.assertEqual(((left - words[0]) & MASK, (right - words[1]) & MASK), (n, n))

    def test_key_strings(self):
        # The password and suffix repeat to 56 bytes; the time text overwrites the start.
        key1 = fsend_packer.key_string_1(b"abcd", b"12345678")
        self.assertEqual(key1, (b"abcd12345678" * 5)[:56])
        self.assertEqual(fsend_packer.key_string_1(b"p" * 56, b"12345678"), b"p" * 56)
        self.assertEqual(fsend_packer.key_string_2(key1, 1765800000, 7), b"1765800000 7 " + key1[13:])

    def test_broken_units_are_refused(self):
        copy = bytes(SUBST[b] for b in NAME_PASSWORD)
        good = encipher(b"some records", copy, VALUES, 0x010004, 1765800000, 3)
        other = fsend_packer.CipherValues(SUBST, SUFFIX, (CHECK[0], CHECK[1] ^ 1))
        wrong_copy = bytes(SUBST[b] for b in b"#wrong.password")
        for what, unit, key, values, code in (
                ("wrong password", good, wrong_copy, VALUES, fsend_packer.ERR_CHECK),
                ("other check words", good, copy, other, fsend_packer.ERR_CHECK),
                ("other suffix", good, copy, fsend_packer.CipherValues(SUBST, bytes(8), CHECK), fsend_packer.ERR_CHECK),
                ("not whole blocks", good[:-3], copy, VALUES, fsend_packer.ERR_BAD_BLOCK),
                ("last block missing", good[:-8], copy, VALUES, fsend_packer.ERR_BAD_BLOCK),
                ("preamble only", good[:8 * 14], copy, VALUES, fsend_packer.ERR_BAD_BLOCK)):
            with self.subTest(what):
                with self.assertRaises(fsend_packer.UnpackError) as caught:
                    fsend_packer.decipher(unit, key, values, 0x010004)
                self.assertEqual(caught.exception.code, code)

    def test_part_sizes(self):
        # 31,984 bytes fill one part of 32,000; one byte more makes a second part of 1.
        for size, expected in ((31984, [(1, 31984, 31984, 31984)]),
                               (31985, [(1, 31985, 31984, 31984), (1, 31985, 1, 31985)]),
                               (70000, [(1, 70000, 31984, 31984), (1, 70000, 31984, 63968), (1, 70000, 6032, 70000)])):
            with self.subTest(size=size):
                parts = cut_parts(bytes(size), 1, 32000)
                self.assertEqual([struct.unpack(">4I", p[:16]) for p in parts], expected)
                reader = self.reader(TestPacker(mode="C"))
                reader.unpack_unit = lambda unit: unit
                for part in parts[:-1]:
                    self.assertIsNone(reader.part(part))
                self.assertEqual(reader.part(parts[-1]), bytes(size))

    def test_broken_parts_are_refused(self):
        def part(number, total, length, so_far, data=b"0123456789"):
            return struct.pack(">4I", number, total, length, so_far) + data

        packed = bz2.compress(b"hello world " * 500)
        damaged = bytearray(packed)
        damaged[len(packed) // 2] ^= 0x55
        for what, parts, code in (
                ("unit number 2 first", [part(2, 10, 10, 10)], fsend_packer.ERR_UNIT_NUMBER),
                ("part length differs from its bytes", [part(1, 10, 9, 10)], fsend_packer.ERR_LENGTHS),
                ("length so far wrong", [part(1, 20, 10, 12)], fsend_packer.ERR_LENGTHS),
                ("beyond the unit", [part(1, 5, 10, 10)], fsend_packer.ERR_LENGTHS),
                ("unit length changes", [part(1, 20, 10, 10), part(1, 21, 10, 20)], fsend_packer.ERR_LENGTHS),
                ("short part header", [b"\0\0\0\1"], fsend_packer.ERR_LENGTHS),
                ("same unit twice", [part(1, 10, 10, 10), part(1, 10, 10, 10)], fsend_packer.ERR_UNIT_NUMBER),
                ("damaged bzip2", cut_parts(bytes(damaged), 1, 32000), fsend_packer.ERR_BZIP2),
                ("bzip2 cut short", cut_parts(packed[:-5], 1, 32000), fsend_packer.ERR_BZIP2),
                ("bytes behind bzip2", cut_parts(packed + b"x", 1, 32000), fsend_packer.ERR_BZIP2)):
            with self.subTest(what):
                reader = self.reader(TestPacker(mode="C"))
                if code != fsend_packer.ERR_BZIP2:
                    reader.unpack_unit = lambda unit: unit
                with self.assertRaises(fsend_packer.UnpackError) as caught:
                    for piece in parts:
                        reader.part(piece)
                self.assertEqual(caught.exception.code, code)

    def test_password_from_name_text(self):
        cases = (
            (NAME_TEXT, NAME_PASSWORD, 0),
            # a name part with dots: the last dot ends it
            (b"file.1.22.my.host.txt", b"#1.h!22!y.my.host.o", 0),
            # a short name part ends the password at its first missing character
            (b"file.1765800000.5.PC.txt", b"#1765800000.", 0),
            # parts longer than 32 characters are cut
            (b"file." + b"9" * 40 + b".7." + b"N" * 40 + b".txt",
             b"#" + b"9" * 32 + b".N!7!N." + b"N" * 32 + b".N", 0),
            # fewer than four dots: the first 54 characters, result 1
            (b"plain.name.txt", b"plain.name.txt", 1),
            (b"x" * 60, b"x" * 54, 1),
        )
        for name, password, result in cases:
            with self.subTest(name=name):
                self.assertEqual(fsend_packer.password_from_name(name), (password, result))

    def test_packer_header_fields(self):
        head = fsend_packer.parse_header(TestPacker(version=(1, 0, 4)).header())
        self.assertEqual((head["version"], head["version_number"], head["kind"], head["mode"], head["flag1"],
                          head["flag2"], head["name"], head["name_length"], head["data_length"],
                          head["total_length"], head["padding_clean"]),
                         ("1.0.4", 0x010004, "B", "B", "W", "B", NAME_TEXT, len(NAME_TEXT) + 1, 0,
                          76 + len(NAME_TEXT) + 1, True))
        good = TestPacker().header()
        for what, data in (("short", good[:70]), ("marker", b"X" + good[1:]),
                           ("version text", good[:32] + b"1.0".ljust(16, b"\0") + good[48:]),
                           ("total length", good[:48] + b"999".ljust(8, b"\0") + good[56:]),
                           ("header length", good[:56] + b"77\0\0" + good[60:]),
                           ("kind", good[:60] + b"X" + good[61:]), ("mode", good[:61] + b"Z" + good[62:]),
                           ("name without NUL", good[:-1] + b"x"), ("bytes missing", good[:-2]),
                           ("bytes too many", good + b"\0")):
            with self.subTest(what):
                with self.assertRaises(fsend_packer.UnpackError):
                    fsend_packer.parse_header(data)


# -- the partner as a process, and a client that talks like the editor -------

def length_records(records, width=4):
    return b"".join((len(r) + width).to_bytes(width, "big") + r for r in records)


def wait_for(condition, what):
    end = time.monotonic() + DEADLINE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.02)


class PartnerRun:
    """Starts the partner in a fresh folder and ends it with the test."""

    def __init__(self, test, records=(), args=(), scenario=None, connections=1):
        self.dir = tempfile.TemporaryDirectory(prefix="fsendpartner")
        test.addCleanup(self.dir.cleanup)
        self.path = lambda name: os.path.join(self.dir.name, name)
        with open(self.path("hand"), "wb") as out:
            out.write(length_records(records))
        command = [sys.executable, PARTNER, "--hand", self.path("hand"), "--out", self.path("area.dat"),
                   "--port-file", self.path("port"), "--result", self.path("result"),
                   "--connections", str(connections), "--max-seconds", str(DEADLINE)] + list(args)
        if scenario is not None:
            command += ["--scenario", json.dumps(scenario)]
        self.process = subprocess.Popen(command, stderr=subprocess.PIPE)
        test.addCleanup(self.stop)
        wait_for(lambda: self.read("port") or self.process.poll() is not None, "the port file")
        if not self.read("port"):
            raise AssertionError("the partner ended: %s" % self.process.stderr.read().decode(errors="replace"))
        self.port = int(self.read("port"))

    def read(self, name):
        try:
            with open(self.path(name), "rb") as src:
                return src.read()
        except FileNotFoundError:
            return None

    def connect(self):
        return EditorSide(socket.create_connection(("127.0.0.1", self.port), timeout=DEADLINE))

    def result(self):
        """The result once the partner has ended."""
        self.process.wait(DEADLINE)
        return json.loads(self.read("result"))

    def result_when(self, condition):
        return wait_for(lambda: (lambda r: r if r and condition(r) else None)(self.peek()), "the partner's result")

    def peek(self):
        data = self.read("result")
        return json.loads(data) if data else None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(DEADLINE)
        self.process.stderr.close()


class EditorSide:
    """Sends one message at a time and reads one answer, as the editor does."""

    def __init__(self, sock):
        self.sock = sock

    def ask(self, message):
        self.sock.sendall(message)
        return self.sock.recv(1260)

    def ask_all(self, messages):
        return [self.ask(m) for m in messages]

    def close(self):
        self.sock.close()

    def plain(self, records):
        """Data messages of a plain write-back: 131,072-byte buffers behind the 19-byte prefix."""
        messages, buf = [], bytearray(19)
        for rec in records:
            if 131072 - len(buf) < len(rec) + 4:
                messages.append(b"$BUFFLEN$%010d" % len(buf) + buf[19:])
                buf = bytearray(19)
            buf += (len(rec) + 2).to_bytes(2, "big") + rec
        if len(buf) > 19:
            messages.append(b"$BUFFLEN$%010d" % len(buf) + buf[19:])
        return messages

    @staticmethod
    def packed(records, packer):
        """Data messages of a packed write-back: 49,152-byte buffers, one unit each."""
        buffers, buf = [], bytearray()
        for rec in records:
            if 49152 - len(buf) < len(rec) + 4:
                buffers.append(bytes(buf))
                buf = bytearray()
            buf += (len(rec) + 2).to_bytes(2, "big") + rec
        buffers.append(bytes(buf))
        return [b"$BUFFLEN$%010d" % (len(p) + 19) + p for data in buffers for p in packer.parts(data)]


HEADER_BACK = [b"KALW-HEADER-START", b"FILE=area.dat", b"ID=KALWTEST", b"HOST=localhost", b"CODE=EBCDIC",
               b"KALWVERS=4.39.17", b"LASTUPD=STAMP-0001", b"KALW-HEADER-END"]
RECORDS = [b"first record", b"", b"\x00\x01\x02\xff binary", "Umlaut \u00e4\u00f6\u00fc".encode("utf-8"),
           b"x" * 32000]


def many_records(count, seed):
    rnd = random.Random(seed)
    return [rnd.randbytes(rnd.choice((0, 1, 7, 80, 255, 3000))) for _ in range(count)]


class HandedFile(unittest.TestCase):

    def test_header_and_records_as_written(self):
        records = [b"REC 1", b""]
        run = PartnerRun(self, records, ["--lenfield", "2", "--version", "1.1.0.2", "--host", "BS2HOST",
                                         "--file-name", ":A:$USER.DATA", "--id", "4711", "--code", "EDF041",
                                         "--lastupd", "20261215184413", "--recform", "V0", "--isam", "N",
                                         "--buflen", "2048", "--ipaddr", "127.0.0.1", "--ipaddr", "10.0.0.9",
                                         "--destination", "10.1.1.1#4000,rest", "--crypt"])
        run.stop()
        port = b"%d" % run.port
        expected = (b"\x00\x18KALW-HEADER-START>ZUBC" + b"\x00\x11VERSION=1.1.0.2" +
                    (len(port) + 11).to_bytes(2, "big") + b"SENDPORT=" + port +
                    b"\x00\x20DESTINATION=10.1.1.1#4000,rest" + b"\x00\x12IPADDR=127.0.0.1" +
                    b"\x00\x11IPADDR=10.0.0.9" + b"\x00\x0eHOST=BS2HOST" + b"\x00\x14FILE=:A:$USER.DATA" +
                    b"\x00\x0dCODE=EDF041" + b"\x00\x09ID=4711" + b"\x00\x18LASTUPD=20261215184413" +
                    b"\x00\x0cRECFORM=V0" + b"\x00\x08ISAM=N" + b"\x00\x0dBUFLEN=2048" +
                    b"\x00\x11KALW-HEADER-END" + b"\x00\x07REC 1" + b"\x00\x02")
        self.assertEqual(run.read("area.dat"), expected)

    def test_start_record_where_the_reader_looks(self):
        # The reader finds the start text at offset 2 or 4 and the UTF-8 mark right behind it.
        for args, offset, behind in ((["--lenfield", "2"], 2, b"\x00"), (["--lenfield", "4", "--utf"], 4, b"U"),
                                     (["--utf", "--crypt", "--no-port"], 4, b"U")):
            with self.subTest(args=args):
                run = PartnerRun(self, [b"x"], args)
                run.stop()
                data = run.read("area.dat")
                self.assertEqual(data[offset:offset + 17], b"KALW-HEADER-START")
                self.assertEqual(data[offset + 17:offset + 18], behind)
                lines = fsend_partner.parse_records(data, offset)
                self.assertEqual("--crypt" in args, b">ZUBC" in lines[0])
                self.assertEqual("--no-port" not in args, any(line.startswith(b"SENDPORT=") for line in lines))
                self.assertEqual(lines[-1], b"x")

    def test_destination_names_the_own_port(self):
        run = PartnerRun(self, [], ["--version", "1.1.0.0", "--destination", "127.0.0.1#{port},10.0.0.2#99"])
        run.stop()
        lines = fsend_partner.parse_records(run.read("area.dat"))
        destination = b"DESTINATION=127.0.0.1#%d,10.0.0.2#99" % run.port
        self.assertIn(destination, lines)
        self.assertLess(lines.index(b"VERSION=1.1.0.0"), lines.index(destination))

    def test_header_lines_of_a_scenario(self):
        lines = ["KALW-HEADER-START", "VERSION=1.0.0.0", "SENDPORT={port}", "DESTINATION=x", "IPADDR=127.0.0.1"]
        run = PartnerRun(self, [b"data"], scenario={"header_lines": lines, "header_extra": ["BOGUS=1"]})
        run.stop()
        got = fsend_partner.parse_records(run.read("area.dat"))
        self.assertEqual(got, [b"KALW-HEADER-START", b"VERSION=1.0.0.0", b"SENDPORT=%d" % run.port,
                               b"DESTINATION=x", b"BOGUS=1", b"IPADDR=127.0.0.1", b"data"])

    def test_hand_file_forms(self):
        for form, data, records in (("lines", b"one\r\ntwo\n\nlast", [b"one", b"two", b"", b"last"]),
                                    ("lines", b"a\n", [b"a"]), ("records", length_records([b"r", b""]), [b"r", b""])):
            with self.subTest(form=form, data=data):
                with tempfile.NamedTemporaryFile() as hand:
                    hand.write(data)
                    hand.flush()
                    self.assertEqual(fsend_partner.read_hand(hand.name, form), records)


class Conversation(unittest.TestCase):

    def write_back(self, side, data_start, data, header=HEADER_BACK):
        answers = side.ask_all(header + [data_start] + data + [b"$EOF$"])
        self.assertEqual(answers, [b"+OK"] * len(answers))

    def test_plain_write_back_rebuilds_the_records(self):
        for records in (RECORDS, [], many_records(900, 1)):
            with self.subTest(count=len(records)):
                run = PartnerRun(self, RECORDS)
                side = run.connect()
                self.assertEqual(side.ask(b"$INFO$1.1.0.2#"), b"+OK")
                self.assertEqual(side.ask(b"$LASTUPD$"), b"+OKSTAMP-0001")
                data = side.plain(records)
                self.write_back(side, b"$DATA$", data)
                self.assertEqual(side.ask(b"$LASTUPD$"), b"+OKSTAMP-0001/1")
                self.assertEqual(side.ask(b"$CLOSEPORT$"), b"+OK")
                self.assertEqual(side.sock.recv(10), b"")
                side.close()
                result = run.result()
                self.assertEqual(result["errors"], [])
                self.assertEqual(run.read("result.records"), length_records(records))
                self.assertEqual(run.read("result.1.records"), length_records(records))
                write = result["writes"][0]
                self.assertEqual((write["status"], write["mode"], write["records"], write["blocks"],
                                  write["stamp_asked"]), ("complete", "plain", len(records), len(data),
                                                          "STAMP-0001/1"))
                self.assertEqual(result["connections"][0]["closed_by"], "closeport")
                self.assertTrue(result["finished"])

    def test_packed_write_back_rebuilds_the_records(self):
        for records, millis in ((RECORDS, 0), ([], 11), (many_records(400, 2), 7)):
            with self.subTest(count=len(records)):
                run = PartnerRun(self, RECORDS, ["--crypt"] + CIPHER_ARGS)
                side = run.connect()
                packer = TestPacker(millis=millis)
                header = packer.header()
                self.assertEqual(side.ask(b"$INFO$1.1.0.2#"), b"+OK")
                data = side.packed(records, packer)
                self.write_back(side, b"$DATACRYPT$%010d" % len(header) + header, data)
                side.close()
                result = run.result()
                self.assertEqual(result["errors"], [])
                self.assertEqual(run.read("result.records"), length_records(records))
                write = result["writes"][0]
                self.assertEqual((write["status"], write["mode"], write["units"], write["packer"]["name"]),
                                 ("complete", "packed", packer.units, NAME_TEXT.decode()))

    def test_second_write_back_takes_the_new_stamp(self):
        run = PartnerRun(self, RECORDS, scenario={"stamp_after_write": "AFTER-{n}"})
        side = run.connect()
        side.ask(b"$INFO$1.1.0.2#")
        for number, records in ((1, [b"one"]), (2, [b"one", b"two"])):
            header = HEADER_BACK[:-2] + ([b"LASTUPD=AFTER-1"] if number == 2 else [b"LASTUPD=STAMP-0001"])
            self.write_back(side, b"$DATA$", side.plain(records), header + [b"KALW-HEADER-END"])
            self.assertEqual(side.ask(b"$LASTUPD$"), b"+OKAFTER-%d" % number)
            # The result is written before the answer goes out.
            self.assertEqual(run.peek()["messages"][-1]["answer"], "+OKAFTER-%d" % number)
            self.assertEqual(run.read("result.%d.records" % number), length_records(records))
        side.close()
        result = run.result()
        self.assertEqual((result["errors"], result["complete_writes"], result["stamp"]), ([], 2, "AFTER-2"))

    def test_header_keys_by_version(self):
        # CODE= above 1.1.0.0, KALWVERS= above 1.1.0.1, compared byte-wise;
        # a destination in $INFO$ above 1.0.0.0.
        base = [b"FILE=area.dat", b"ID=KALWTEST", b"HOST=localhost"]
        code, vers, stamp = [b"CODE=EBCDIC"], [b"KALWVERS=4.39.17"], [b"LASTUPD=STAMP-0001"]
        for version, info, keys, fault in (
                ("1.0.0.0", b"$INFO$1.0.0.0", base + stamp, None),
                ("1.1.0.0", b"$INFO$1.1.0.0#", base, None),
                ("1.1.0.1", b"$INFO$1.1.0.1#", base + code + stamp, None),
                ("1.1.0.2", b"$INFO$1.1.0.2#", base + code + vers + stamp, None),
                ("1.1.0.10", b"$INFO$1.1.0.10#", base + code + vers + stamp, None),
                ("2", b"$INFO$2#", base + code + vers, None),
                ("1.1.0.1", b"$INFO$1.1.0.1#", base + code + vers + stamp, "header keys"),
                ("1.0.0.0", b"$INFO$1.0.0.0#", base, "has a destination"),
                ("1.1.0.2", b"$INFO$1.1.0.2#", base[1:] + base[:1] + code + vers, "header keys")):
            with self.subTest(version=version, fault=fault):
                run = PartnerRun(self, RECORDS, ["--version", version])
                side = run.connect()
                header = [b"KALW-HEADER-START"] + keys + [b"KALW-HEADER-END"]
                self.write_back(side, b"$DATA$", side.plain([b"r"]), [info] + header)
                side.close()
                errors = run.result()["errors"]
                if fault is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(fault in e for e in errors), errors)

    def test_protocol_faults_are_refused_and_reported(self):
        # Each conversation follows $INFO$; the last message is the faulty one.
        good_header = HEADER_BACK + [b"$DATA$"]
        cases = (
            ("data before a header", [b"$DATA$"], "$DATA$ outside a write-back"),
            ("data block outside a write-back", [b"$BUFFLEN$0000000021\x00\x02"], "outside the data"),
            ("header line outside a header", [b"FILE=x"], "header line outside"),
            ("end outside a header", [b"$EOF$"], "$EOF$ outside"),
            ("unknown message", [b"$HELLO$"], "unknown message"),
            ("second info", [b"$INFO$1.1.0.2#"], "second $INFO$"),
            ("length field counts wrong", good_header + [b"$BUFFLEN$0000000020\x00\x02"], "does not match"),
            ("record length below 2", good_header + [b"$BUFFLEN$0000000021\x00\x01"], "record length 1"),
            ("data end inside a record", good_header + [b"$BUFFLEN$0000000022\x00\x05A", b"$EOF$"],
             "data end inside a record"),
            ("message with NUL", [b"$LASTUPD$\x00"], "unknown message"),
            ("packed without header", HEADER_BACK + [b"$DATACRYPT$0000000003abc"], "packer header"),
        )
        for what, messages, reason in cases:
            with self.subTest(what):
                run = PartnerRun(self, RECORDS)
                side = run.connect()
                answers = side.ask_all([b"$INFO$1.1.0.2#"] + messages)
                side.close()
                self.assertTrue(answers[-1].startswith(b"-ERR "), answers)
                self.assertIn(reason, answers[-1].decode("latin-1"))
                result = run.result()
                self.assertTrue(any(reason in e for e in result["errors"]), result["errors"])
                self.assertEqual(result["complete_writes"], 0)

    def test_soft_faults_are_reported_but_answered(self):
        header_without_code = [line for line in HEADER_BACK if not line.startswith(b"CODE=")]
        cases = (
            ("info without destination", [b"$INFO$1.1.0.2"], "lacks a destination"),
            ("info of another version", [b"$INFO$1.1.0.1#"], "names version"),
            ("missing CODE=", [b"$INFO$1.1.0.2#"] + header_without_code, "header keys"),
            ("other FILE=", [b"$INFO$1.1.0.2#", b"KALW-HEADER-START", b"FILE=other"] + HEADER_BACK[2:],
             "FILE= is 'other'"),
            ("record across blocks", [b"$INFO$1.1.0.2#"] + HEADER_BACK + [
                b"$DATA$", b"$BUFFLEN$0000000022\x00\x05A", b"$BUFFLEN$0000000021BC", b"$EOF$"], "crosses"),
            ("empty data block", [b"$INFO$1.1.0.2#"] + HEADER_BACK + [b"$DATA$", b"$BUFFLEN$0000000019"],
             "carries no record"),
        )
        for what, messages, reason in cases:
            with self.subTest(what):
                run = PartnerRun(self, RECORDS)
                side = run.connect()
                self.assertEqual(side.ask_all(messages), [b"+OK"] * len(messages))
                side.close()
                result = run.result()
                self.assertTrue(any(reason in e for e in result["errors"]), result["errors"])

    def test_packed_faults(self):
        good = TestPacker()
        cases = (
            ("other cipher values", TestPacker(values=fsend_packer.CipherValues(SUBST, bytes(8), CHECK)),
             "check block", CIPHER_ARGS),
            ("no cipher values given", good, "no cipher values", []),
            ("compressed only", TestPacker(mode="C"), "mode is 'C'", CIPHER_ARGS),
            ("older version", TestPacker(version=(1, 0, 3)), "version is '1.0.3'", CIPHER_ARGS),
            ("flags", TestPacker(flags=b"XB"), "flag1", CIPHER_ARGS),
            ("short inner part", TestPacker(largest=20000), "not 32000", CIPHER_ARGS),
        )
        records = many_records(250, 3)
        for what, packer, reason, args in cases:
            with self.subTest(what):
                run = PartnerRun(self, RECORDS, args)
                side = run.connect()
                header = packer.header()
                side.ask(b"$INFO$1.1.0.2#")
                answers = side.ask_all(HEADER_BACK + [b"$DATACRYPT$%010d" % len(header) + header] +
                                       side.packed(records, packer) + [b"$EOF$"])
                side.close()
                result = run.result()
                self.assertTrue(any(reason in e for e in result["errors"]), result["errors"])
                refused = [a for a in answers if not a.startswith(b"+OK")]
                if reason in ("check block", "no cipher values"):
                    self.assertTrue(refused)
                    self.assertEqual(result["writes"][0]["status"], "failed")
                else:
                    self.assertEqual(refused, [])
                    self.assertEqual(run.read("result.records"), length_records(records))

    def test_data_message_in_pieces(self):
        run = PartnerRun(self, RECORDS)
        side = run.connect()
        side.ask_all([b"$INFO$1.1.0.2#"] + HEADER_BACK + [b"$DATA$"])
        message = side.plain([b"abc" * 1000, b"xyz"])[0]
        for cut in (3, 12, 100):
            side.sock.sendall(message[:cut])
            message = message[cut:]
        self.assertEqual(side.ask(message), b"+OK")
        self.assertEqual(side.ask(b"$EOF$"), b"+OK")
        side.close()
        self.assertEqual(run.result()["errors"], [])
        self.assertEqual(run.read("result.records"), length_records([b"abc" * 1000, b"xyz"]))

    def test_lengths_of_data_messages(self):
        cases = ((b"$BUF", 19), (b"$BUFFLEN$00", 19), (b"$BUFFLEN$0000000100", 100), (b"$BUFFLEN$0000000005", None),
                 (b"$BUFFLEN$00000x0100", None), (b"$DATACR", 21), (b"$DATACRYPT$0000000100", 121),
                 (b"$DATA$", None), (b"$LASTUPD$", None))
        for data, need in cases:
            with self.subTest(data=data):
                self.assertEqual(fsend_partner.Session.needed_length(data), need)

    def test_abandoned_write_back(self):
        run = PartnerRun(self, RECORDS)
        side = run.connect()
        side.ask_all([b"$INFO$1.1.0.2#"] + HEADER_BACK + [b"$DATA$", b"$BUFFLEN$0000000024\x00\x05ABC"])
        # A failed write-back sends no $EOF$; the next question ends it.
        self.assertEqual(side.ask(b"$LASTUPD$"), b"+OKSTAMP-0001")
        self.assertTrue(side.ask(b"$EOF$").startswith(b"-ERR"))
        side.close()
        result = run.result()
        self.assertEqual([w["status"] for w in result["writes"]], ["abandoned"])
        self.assertIsNone(run.read("result.records"))

    def test_error_text_and_several_connections(self):
        run = PartnerRun(self, RECORDS, connections=2)
        first, second = run.connect(), run.connect()
        self.assertEqual(second.ask(b"$INFO$1.1.0.2#"), b"+OK")
        self.assertEqual(first.ask(b"$INFO$1.1.0.2#"), b"+OK")
        self.assertEqual(first.ask_all([b"$ERROR$Unbekannter Header-Satz:\nX=1", b"$CLOSEPORT$"]), [b"+OK", b"+OK"])
        self.assertEqual(second.ask(b"$LASTUPD$"), b"+OKSTAMP-0001")
        first.close()
        second.close()
        result = run.result()
        self.assertEqual(result["errors"], [])
        self.assertEqual(result["connections"][0]["errors_sent"], ["Unbekannter Header-Satz:\\x0AX=1"])


class Scenarios(unittest.TestCase):

    def test_changed_stamp(self):
        run = PartnerRun(self, RECORDS, scenario={"stamp_now": "CHANGED-ELSEWHERE"})
        side = run.connect()
        self.assertEqual(side.ask_all([b"$INFO$1.1.0.2#", b"$LASTUPD$"]), [b"+OK", b"+OKCHANGED-ELSEWHERE"])
        side.close()
        self.assertEqual(run.result()["stamp"], "CHANGED-ELSEWHERE")

    def test_answers_of_rules(self):
        cases = (
            ("negative info", [{"on": "$INFO$", "answer": "-ERRnot you"}], [b"$INFO$1.1.0.2#"], [b"-ERRnot you"]),
            ("second and third stamp differ", [{"on": "$LASTUPD$", "nth": 2, "answer": "+OKOTHER"},
                                               {"on": "$LASTUPD$", "nth": 3, "answer": "+OKTHIRD"}],
             [b"$INFO$1.1.0.2#", b"$LASTUPD$", b"$LASTUPD$", b"$LASTUPD$", b"$LASTUPD$"],
             [b"+OK", b"+OKSTAMP-0001", b"+OKOTHER", b"+OKTHIRD", b"+OKSTAMP-0001"]),
            ("binary garbage", [{"on": "$LASTUPD$", "answer_hex": "00ff2b4f"}], [b"$INFO$1.1.0.2#", b"$LASTUPD$"],
             [b"+OK", b"\x00\xff+O"]),
            ("close request", [{"on": "KALW-HEADER-START", "answer": "-CLSgo away"}],
             [b"$INFO$1.1.0.2#", b"KALW-HEADER-START"], [b"+OK", b"-CLSgo away"]),
        )
        for what, rules, messages, answers in cases:
            with self.subTest(what):
                run = PartnerRun(self, RECORDS, scenario={"rules": rules})
                side = run.connect()
                self.assertEqual(side.ask_all(messages), answers)
                side.close()
                result = run.result()
                self.assertEqual(result["errors"], [])

    def test_oversized_answer(self):
        run = PartnerRun(self, RECORDS, scenario={"rules": [{"on": "$LASTUPD$", "answer": "+OK" + "9" * 1300}]})
        side = run.connect()
        self.assertEqual(side.ask(b"$INFO$1.1.0.2#"), b"+OK")
        side.sock.sendall(b"$LASTUPD$")
        self.assertEqual(side.sock.recv(1303, socket.MSG_WAITALL), b"+OK" + b"9" * 1300)
        side.close()
        self.assertEqual(run.result()["errors"], [])

    def test_refused_data_ends_the_write_back(self):
        run = PartnerRun(self, RECORDS, scenario={"rules": [{"on": "$EOF$", "answer": "-ERRdisk full"}]})
        side = run.connect()
        answers = side.ask_all([b"$INFO$1.1.0.2#"] + HEADER_BACK + [b"$DATA$"] + side.plain(RECORDS) + [b"$EOF$"])
        self.assertEqual(answers[-1], b"-ERRdisk full")
        self.assertEqual(side.ask(b"$LASTUPD$"), b"+OKSTAMP-0001")
        side.close()
        result = run.result()
        self.assertEqual((result["complete_writes"], result["writes"][0]["status"]), (0, "refused"))
        self.assertIsNone(run.read("result.records"))

    def test_silent_partner_never_answers(self):
        run = PartnerRun(self, RECORDS, scenario={"rules": [{"on": "$LASTUPD$", "action": "silent"}]})
        side = run.connect()
        self.assertEqual(side.ask(b"$INFO$1.1.0.2#"), b"+OK")
        side.sock.sendall(b"$LASTUPD$")
        run.result_when(lambda r: len(r["messages"]) == 2)
        # The partner saw the question; after our half-close nothing but the end may come.
        side.sock.shutdown(socket.SHUT_WR)
        self.assertEqual(side.sock.recv(100), b"")
        side.close()
        result = run.result()
        self.assertEqual([(m["kind"], m["answer"], m["action"]) for m in result["messages"]],
                         [("INFO", "+OK", "answer"), ("LASTUPD", None, "silent")])

    def test_dropped_connections(self):
        for action, rule_on, then in (("drop", "$LASTUPD$", None), ("reset", "$LASTUPD$", None),
                                      ("answer", "$INFO$", "drop")):
            with self.subTest(action=action):
                rule = {"on": rule_on, "action": action, "answer": "+OK"}
                if then:
                    rule["then"] = then
                run = PartnerRun(self, RECORDS, scenario={"rules": [rule]})
                side = run.connect()
                first = side.ask(b"$INFO$1.1.0.2#")
                if then:
                    self.assertEqual(first, b"+OK")
                    self.assertEqual(side.sock.recv(10), b"")
                else:
                    side.sock.sendall(b"$LASTUPD$")
                    if action == "reset":
                        with self.assertRaises(ConnectionResetError):
                            side.sock.recv(10)
                    else:
                        self.assertEqual(side.sock.recv(10), b"")
                side.close()
                self.assertEqual(run.result()["connections"][0]["closed_by"], then or action)

    def test_refused_connection(self):
        run = PartnerRun(self, RECORDS, scenario={"listen": False})
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", run.port), timeout=DEADLINE)
        self.assertIn(b"SENDPORT=%d" % run.port, run.read("area.dat"))


if __name__ == "__main__":
    unittest.main()
