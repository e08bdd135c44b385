"""Self-tests of the openFT host peer: a small client of its own drives
tests/peers/openft_host.py over 127.0.0.1 through the set-up with each security
kind, the fallback to version 1, fetches, writes, listings, attribute requests,
refusals, every --fault and faults of the client."""

import hashlib
import hmac
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import openft_elements as el  # noqa: E402
import openft_host as host  # noqa: E402
import openft_pdu as P  # noqa: E402
import openft_transport as tp  # noqa: E402
from openft_codes import A2E, E2A, asc_to_ebc, ebc_text  # noqa: E402

from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402

HOST = os.path.join(HERE, "openft_host.py")
SECRET = bytes(range(1, 21))
IV = bytes(range(0x10, 0x20))
CLIENT_KEY = rsa.generate_private_key(public_exponent=65537, key_size=2048)
WAIT = 30.0
# One host key pair for the hosts of this module, made by the first that needs
# it: a pair of 2048 bits takes the host a third of a second to make.
KEY_DIR = tempfile.TemporaryDirectory()
SHARED_HOST_KEY = os.path.join(KEY_DIR.name, "host.pem")


def tearDownModule():
    KEY_DIR.cleanup()


class Refused(Exception):
    def __init__(self, code, pdu):
        super().__init__("host sent %s" % P.name(code))
        self.code = code
        self.pdu = pdu


class Client:
    """A minimal openFT client, written from the protocol description."""

    def __init__(self, port, crypt=False, secret=SECRET, listing=False):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.buf = b""
        self.crypt = crypt
        self.secret = secret
        self.listing = listing
        self.seq = 0
        self.enc = False
        self.session_key = None
        self.challenge = None
        self.log = []
        self.attempts = []

    # ------------------------------------------------------------ wire

    def close(self):
        self.sock.close()

    def frame(self):
        while True:
            if len(self.buf) >= 4:
                n = int.from_bytes(self.buf[2:4], "big")
                if len(self.buf) >= n:
                    f, self.buf = self.buf[:n], self.buf[n:]
                    return f
            chunk = self.sock.recv(1 << 18)
            if not chunk:
                return None
            self.buf += chunk

    def recv(self):
        """(code, PDU) or None when the host closed."""
        parts = []
        while True:
            f = self.frame()
            if f is None:
                return None
            assert f[5] == tp.CODE_DT, f.hex()
            assert len(f) <= self.tpdu, (len(f), self.tpdu)
            parts.append(f[7:])
            if f[6] & 0x80:
                pdu = b"".join(parts)
                self.log.append(pdu[0])
                return pdu[0], pdu

    def send(self, body, packet=None):
        step = (packet or self.tpdu) - 7
        out = bytearray()
        for i in range(0, max(len(body), 1), step):
            piece = body[i:i + step]
            out += tp.build_dt(piece, eot=i + step >= len(body))
        self.sock.sendall(out)

    def head(self, code, flags=0):
        h = bytes((code, flags)) + self.seq.to_bytes(2, "big")
        self.seq += 1
        return h

    def pdu(self, code, flags=0, rest=b""):
        self.send(self.head(code, flags) + rest)

    def expect(self, *codes):
        got = self.recv()
        if got is None:
            raise EOFError("host closed")
        if got[0] not in codes:
            raise Refused(got[0], got[1])
        return got

    # ------------------------------------------------------------ set-up

    def connect(self):
        self.sock.sendall(tp.build_cr(calling="KALW", called="HOSTFT"))
        self.tpdu = 65535
        cc = tp.parse_frame(self.frame())
        assert cc["kind"] == "CC"
        self.tpdu = cc["tpdu_size"]
        self.version = 2 if cc["user_data"][:2] in ("80",) or (cc["user_data"] and int(cc["user_data"][:2], 16) & 0x80) else 1

    def sco(self, variant):
        self.seq = 0
        v2 = self.version == 2
        b1 = (0x05 if self.listing else 0x0D) if v2 else (0x07 if self.listing else 0x0F)
        head = bytes((1, b1, 0, 0, 0xC8 if self.crypt else 0, 0)) + (2048).to_bytes(2, "big")
        if not v2:
            body = head + b"".join(asc_to_ebc(t.ljust(8)[:8]) for t in ("KALW", "KALW", "", "HOSTFT"))
        else:
            ident = b"KALW" if variant == 1 else b"%.KALW.HOSTFT"
            body = bytearray(head + host.field(1, ident))
            if self.crypt:
                mod, exp = host.key_bytes(CLIENT_KEY.public_key())
                body += host.field(4, host.key_field_value(mod, exp))
            body += host.field(8, b"NDMS    \x00\x07\x01\x02\x00\x00\x02\x01\x0b")
            if self.crypt:
                body += host.field(9, b"\x01" + bytes(20))
                body[-20:] = hashlib.sha1(body).digest()
            body = bytes(body)
        self.attempts.append((self.version, variant))
        self.send(body)
        self.seq = 1

    def setup(self):
        self.connect()
        variant = 1
        self.sco(variant)
        while True:
            code, pdu = self.expect(P.S_ACCEPT, P.S_REJECT)
            if code == P.S_ACCEPT:
                break
            assert self.version == 2
            if variant == 1:
                variant = 2
            else:
                self.version = 1
            self.sco(variant)
        self.ele = int.from_bytes(pdu[6:8], "big")
        self.sac = pdu
        if self.version == 2:
            self.security(pdu)
        return pdu

    def security(self, pdu):
        fields = {t: (o, n) for t, o, n in host.parse_fields(pdu, 8)}
        self.fields = sorted(fields)
        key_conf = pub = auth = False
        if 6 in fields:
            o, n = fields[6]
            comps, _ = host.parse_components(pdu[o:o + n], 3)
            self.challenge = host.rsa_decrypt(CLIENT_KEY, comps[2])
            auth = True
        if 5 in fields:
            o, n = fields[5]
            comps, _ = host.parse_components(pdu[o:o + n], 2)
            self.session_key = host.rsa_decrypt(CLIENT_KEY, comps[0])
            key_conf = True
        method = 0
        if 9 in fields:
            o, n = fields[9]
            method = pdu[o]
            zeroed = bytearray(pdu)
            zeroed[o + 1:o + 21] = bytes(20)
            want = hashlib.sha1(zeroed).digest() if method == 1 else \
                hmac.new(self.challenge, bytes(zeroed), hashlib.sha1).digest()
            assert want == pdu[o + 1:o + 21], "S_ACCEPT integrity value"
        if 4 in fields:
            o, n = fields[4]
            comps, _ = host.parse_components(pdu[o:o + n], 3)
            exp, mod, _ = comps
            self.session_key = os.urandom(32)
            enc_key = host.rsa_encrypt(host.public_key_of(mod, exp), self.session_key[:len(mod) // 8])
            pub = True
        if (auth and method) or pub:
            body = bytearray(self.head(P.S_READY))
            if pub:
                enc_secret = host.encipher(self.session_key, IV, self.secret)
                inner = host.comp(enc_key) + host.comp(enc_secret)
                body += host.field(5, b"\x00\x01\x80" + len(inner).to_bytes(2, "big") + inner)
            body += host.field(9, bytes((method,)) + bytes(20))
            o = len(body) - 20
            d = hashlib.sha1(body).digest() if method == 1 and pub else \
                hmac.new(self.challenge or b"", bytes(body), hashlib.sha1).digest()
            body[o - 1] = 1 if method == 1 and pub else 2
            body[o:] = d
            self.send(bytes(body))
        self.enc = self.crypt and bool(pdu[4] & 0x88) and (key_conf or pub)

    # ------------------------------------------------------------ requests

    def sop(self, wrapper, groups, send=False, bad_hash=False):
        flags = 0x08 | (0x01 if send else 0) | (0x30 if self.enc else 0)
        name = b"NDMS    " if self.version == 2 else asc_to_ebc("NDMS    ")
        head = self.head(P.S_OPEN, flags) + name + name + asc_to_ebc("\x01\x02\x03\x04")
        plain = el.element(wrapper, el.encode_spec(groups, el.TOP, 11))
        if self.version == 1:
            body = head + plain
        elif self.enc:
            d = hashlib.sha1(head + self.secret + plain).digest()
            if bad_hash:
                d = bytes(20)
            body = head + d + host.encipher(self.session_key, IV, plain)
        else:
            body = head + bytes(20) + plain
        self.send(body)

    def soy(self):
        code, pdu = self.expect(P.S_OPEN_REPLY)
        part = pdu[24:] if self.version == 2 else pdu[4:]
        if self.enc:
            plain = host.decipher(self.session_key, IV, part)
            assert host.integrity(pdu[:4], self.secret, plain) == pdu[4:24], "S_OPEN_REPLY integrity"
            part = plain
        nodes = el.decode_wrapped(part, peer_form=True)
        return el.flatten(nodes)

    def request_groups(self, vfd, tu=32000, uad=None, fhd=None):
        groups = [{"name": "PFD", "children": [{"name": "PFD_version", "value": 11},
                                               {"name": "PFD_element_subset", "hex": "0100"},
                                               {"name": "PFD_parameter_subset", "hex": "05d7"}]},
                  {"name": "VFD", "children": vfd},
                  {"name": "UAD", "children": uad or [{"name": "UAD_user_id", "value": "USER"}]}]
        if fhd:
            groups.append({"name": "FHD", "children": fhd})
        groups.append({"name": "FTD", "children": [{"name": "FTD_tu_level", "value": 2},
                                                   {"name": "FTD_tu_max_size", "value": tu},
                                                   {"name": "FTD_system_type", "value": 12}]})
        return groups

    def data_units(self):
        """Units until S_CLOSE_DEMAND; (units, failed integrity checks)."""
        units, unit, bad = [], [], 0
        while True:
            got = self.recv()
            if got is None:
                raise EOFError("host closed in the data phase")
            code, pdu = got
            if code == P.S_CLOSE_DEMAND:
                assert not unit
                return units, bad
            if code not in (P.S_DATA, P.S_DATA_FRAGMENT):
                raise Refused(code, pdu)
            assert (code == P.S_DATA) == (not unit)
            if pdu[1] & 0x20:
                data = host.decipher(self.session_key, IV, pdu[24:])
                bad += host.integrity(pdu[:4], self.secret, data) != pdu[4:24]
            else:
                data = pdu[4:]
            unit.append(data)
            if not pdu[1] & 0x04:
                units.append(b"".join(unit))
                unit = []

    def fetch(self, name, tu=32000, attrs_after=True, **kw):
        self.sop(1, self.request_groups([{"name": "VFD_file_id", "value": name}] + kw.get("vfd", []),
                                        tu, kw.get("uad")))
        reply = self.soy()
        self.pdu(P.S_OPEN_ACCEPT)
        units, bad = self.data_units()
        if bad:
            self.pdu(P.S_ABORT, 2, b"\x00\x01")
            self.expect(P.S_ABORT_ACK)
            self.pdu(P.S_DISCONNECT, 1)
            return reply, units, bad, None
        self.pdu(P.S_CLOSE)
        self.expect(P.S_CLOSE_ACK)
        after = None
        if attrs_after:
            self.sop(3, self.request_groups([{"name": "VFD_file_id", "value": name}]))
            after = self.soy()
        self.pdu(P.S_DISCONNECT, 1)
        return reply, units, bad, after

    def write(self, name, units, size=(2, 2, 0), ccs="EDF041", mode=4, password=None):
        vfd = [{"name": "VFD_file_id", "value": name}]
        if password:
            vfd.append({"name": "VFD_extend_password", "value": password})
        if ccs:
            vfd.append({"name": "VFD_ccs_name", "value": ccs})
        vfd.append({"name": "VFD_structure_unit_1", "children": [
            {"name": "VFD3_level_number", "value": 1}, {"name": "VFD3_size", "hex": "040200000000"},
            {"name": "VFD3_addr_method", "hex": "0100"}, {"name": "VFD3_data_type", "hex": "0101"}]})
        vfd.append({"name": "VFD_structure_unit_2", "children": [
            {"name": "VFD3_level_number", "value": 2},
            {"name": "VFD3_size", "hex": struct.pack(">BBI", *size).hex()},
            {"name": "VFD3_addr_method", "hex": "0201"}, {"name": "VFD3_data_type", "hex": "0801"}]})
        self.sop(1, self.request_groups(vfd, fhd=[{"name": "FHD_write_mode", "hex": "%02x" % mode}]),
                 send=True)
        reply = self.soy()
        self.pdu(P.S_OPEN_ACCEPT)
        cap = self.ele - (24 if self.enc else 4)
        for unit in units:
            for i in range(0, len(unit), cap):
                piece = unit[i:i + cap]
                more = 0x04 if i + cap < len(unit) else 0
                code = P.S_DATA if i == 0 else P.S_DATA_FRAGMENT
                if self.enc:
                    head = self.head(code, more | 0x30)
                    d = hashlib.sha1(head + self.secret + piece).digest()
                    self.send(head + d + host.encipher(self.session_key, IV, piece))
                else:
                    self.send(self.head(code, more) + piece)
        self.pdu(P.S_CLOSE)
        self.expect(P.S_CLOSE_ACK)
        return reply

    def finish(self):
        self.pdu(P.S_DISCONNECT, 1)


def v_records(lines, conv=True):
    out = b""
    for x in lines:
        x = x.translate(A2E) if conv else x
        out += struct.pack(">IH", len(x) + 6, 0) + x
    return out


def v_lines(units, conv=True):
    lines = []
    for u in units:
        pos = 0
        while pos < len(u):
            n = int.from_bytes(u[pos:pos + 4], "big")
            assert n >= 6 and u[pos + 4:pos + 6] == b"\0\0"
            x = u[pos + 6:pos + n]
            lines.append(x.translate(E2A) if conv else x)
            pos += n
    return lines


class HostCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "root")
        os.mkdir(self.root)
        self.procs = []

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.tmp.cleanup()

    def start(self, *args, connections=1, own_key=False):
        """Starts a host; it takes the module's host key unless own_key or args name one."""
        if not own_key and "--host-key" not in args:
            args += ("--host-key", SHARED_HOST_KEY)
        pf = os.path.join(self.tmp.name, "port%d" % len(self.procs))
        self.logf = os.path.join(self.tmp.name, "log%d.jsonl" % len(self.procs))
        cmd = [sys.executable, HOST, "--root", self.root, "--port-file", pf, "--log", self.logf,
               "--connections", str(connections), "--hash-secret", SECRET.hex(),
               "--init-vector", IV.hex(), "--hang-seconds", "20"] + list(args)
        errf = open(os.path.join(self.tmp.name, "stderr%d" % len(self.procs)), "w+")
        self.addCleanup(errf.close)
        p = subprocess.Popen(cmd, stderr=errf)
        self.procs.append(p)
        deadline = time.monotonic() + WAIT
        while not os.path.exists(pf):
            if p.poll() is not None:
                errf.seek(0)
                self.fail("host ended: %s" % errf.read())
            if time.monotonic() > deadline:
                self.fail("no port file")
            time.sleep(0.02)
        with open(pf) as f:
            return int(f.read())

    def end(self, want=0):
        p = self.procs[-1]
        try:
            rc = p.wait(WAIT)
        except subprocess.TimeoutExpired:
            p.kill()
            self.fail("host did not end")
        self.assertEqual(rc, want, self.events("fault"))
        return self.records()

    def records(self):
        with open(self.logf) as f:
            return [json.loads(x) for x in f]

    def events(self, kind):
        return [r for r in self.records() if r.get("event") == kind]

    def put(self, name, data, **attrs):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if attrs:
            with open(path + ".attr", "w") as f:
                json.dump(attrs, f)
        return path

    def client(self, port, **kw):
        c = Client(port, **kw)
        self.addCleanup(c.close)
        return c


class SetUpTest(HostCase):
    TEXT = b"ZEILE EINS\nzeile zwei [x]\n\n\xc4\xd6\xdc \xe4\xf6\xfc \xdf\nletzte ohne LF"

    def test_security_kinds_fetch_text(self):
        for kind, crypt, fields, enciphered in (
                ("none", True, [8], False),
                ("pubkey", True, [4, 8, 9], True),
                ("keyconf", True, [5, 8, 9], True),
                ("auth", True, [6, 8, 9], False),
                ("pubkey", False, [8], False)):
            with self.subTest(kind=kind, crypt=crypt):
                self.put("DATEI.TXT", self.TEXT)
                port = self.start("--security", kind)
                c = self.client(port, crypt=crypt)
                c.setup()
                self.assertEqual(c.fields, fields)
                self.assertEqual(c.enc, enciphered)
                reply, units, bad, after = c.fetch("$USER.DATEI.TXT")
                self.assertEqual(bad, 0)
                self.assertEqual(b"\n".join(v_lines(units)), self.TEXT)
                self.assertEqual(reply["VFD.VFD_ccs_name"], "EDF041")
                self.assertEqual(after["VFD.VFD_file_id"], "$USER.DATEI.TXT")
                recs = self.end()
                keys = {r["session_key"] for r in recs if "session_key" in r}
                self.assertEqual(len(keys), 1 if enciphered else 0)
                if enciphered:
                    self.assertEqual(keys.pop(), c.session_key.hex())

    def test_fallback_to_version_1_and_variant_2(self):
        for rejects, attempts in ((1, [(2, 1), (2, 2)]), (2, [(2, 1), (2, 2), (1, 2)])):
            with self.subTest(rejects=rejects):
                self.put("A", b"eins\nzwei\n")
                port = self.start("--reject-v2", str(rejects))
                c = self.client(port, crypt=True)
                c.setup()
                self.assertEqual(c.attempts, attempts)
                self.assertEqual(c.log.count(P.S_REJECT), rejects)
                _, units, _, _ = c.fetch("A")
                self.assertEqual(v_lines(units), [b"eins", b"zwei"])
                self.end()

    def test_host_key_file_keeps_the_key(self):
        keyfile = os.path.join(self.tmp.name, "host.pem")
        moduli = []
        for args in (["--host-key", keyfile], ["--host-key", keyfile], []):
            port = self.start(*args, own_key=True)
            c = self.client(port, crypt=True)
            pdu = c.setup()
            o, n = [(o, n) for t, o, n in host.parse_fields(pdu, 8) if t == 4][0]
            moduli.append(host.parse_components(pdu[o:o + n], 3)[0][1])
            c.finish()
            self.end()
        self.assertEqual(moduli[0], moduli[1])
        self.assertNotEqual(moduli[0], moduli[2])

    def test_cc_version_1(self):
        self.put("A", b"x\n")
        port = self.start("--version", "1", "--tpdu-max", "256")
        c = self.client(port)
        c.setup()
        self.assertEqual((c.version, c.tpdu, len(c.sac)), (1, 256, 8))
        _, units, _, _ = c.fetch("A")
        self.assertEqual(v_lines(units), [b"x"])
        self.end()


class HostValuesTest(HostCase):
    def test_values_a_client_must_refuse_are_sent_as_given(self):
        self.put("A", b"x\n")
        port = self.start("--ele-max", "40", "--tu-max", "0")
        c = self.client(port)
        c.setup()
        self.assertEqual(c.ele, 40)
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A"}]))
        self.assertEqual(c.soy()["FTD.FTD_tu_max_size"], 0)
        c.pdu(P.S_ABORT, 2, b"\x00\x01")
        c.expect(P.S_ABORT_ACK)
        c.finish()
        self.end(0)


class TransferTest(HostCase):
    def session(self, *args, crypt=True, listing=False, connections=1):
        port = self.start(*args, connections=connections)
        c = self.client(port, crypt=crypt, listing=listing)
        c.setup()
        return c

    def test_fetch_record_forms(self):
        cases = (
            ("fixed text", b"AB\nCDEFG\n", {"recfm": "F", "lrecl": 4},
             lambda u: b"".join(u).translate(E2A), b"AB  CDEF" + b"G   "),
            ("binary V", struct.pack(">I", 7) + b"\x01\x02\x03" + struct.pack(">I", 4),
             {"binary": True}, lambda u: v_lines(u, False), [b"\x01\x02\x03", b""]),
            ("binary F", bytes(range(10)), {"recfm": "F", "lrecl": 5, "binary": True},
             lambda u: b"".join(u), bytes(range(10))),
            ("undefined", b"raw\x00bytes", {"recfm": "U"}, lambda u: b"".join(u).translate(E2A),
             b"raw\x00bytes"),
            ("ISO text", b"caf\xe9\n", {"ccs": "ISO88591"}, lambda u: v_lines(u, False), [b"caf\xe9"]),
        )
        for name, data, attrs, get, want in cases:
            with self.subTest(name):
                self.put("F", data, **attrs)
                c = self.session()
                reply, units, _, _ = c.fetch("F")
                self.assertEqual(get(units), want)
                form = {"F": 4, "U": 1}.get(attrs.get("recfm"), 2)
                self.assertEqual(bytes.fromhex(reply["VFD.VFD_structure_unit[1].VFD3_size"])[0], form)
                self.end()

    def test_units_and_pdus_respect_granted_sizes(self):
        lines = [b"%05d " % i + b"x" * (i % 70) for i in range(3000)]
        self.put("GROSS", b"\n".join(lines) + b"\n")
        for crypt in (False, True):
            with self.subTest(crypt=crypt):
                c = self.session("--tu-max", "5000", "--ele-max", "1024", crypt=crypt)
                _, units, bad, _ = c.fetch("GROSS", tu=32000)
                self.assertEqual((bad, v_lines(units)), (0, lines))
                self.assertTrue(all(len(u) <= 5000 for u in units))
                recs = self.end()
                out = [r for r in recs if r.get("dir") == "out" and r.get("code") in (P.S_DATA, P.S_DATA_FRAGMENT)]
                self.assertTrue(all(r["length"] <= 1024 for r in out))
                self.assertTrue(any(r["code"] == P.S_DATA_FRAGMENT for r in out))

    def test_write_text_fixed_and_library(self):
        lines = [b"erste", b"", b"\xe4\xf6\xfc [] {}", b"z" * 300]
        units = [v_records(lines[:2]), v_records(lines[2:])]
        for crypt in (False, True):
            with self.subTest(crypt=crypt):
                c = self.session(crypt=crypt)
                c.write(":X:$USER.NEU.TXT", units)
                c.finish()
                self.end()
                with open(os.path.join(self.root, "NEU.TXT"), "rb") as f:
                    self.assertEqual(f.read(), b"\n".join(lines) + b"\n")
                with open(os.path.join(self.root, "NEU.TXT.attr")) as f:
                    self.assertEqual(json.load(f)["recfm"], "V")
        c = self.session()
        c.write("FIX", [b"ABCDEFGH".translate(A2E), b"IJKL".translate(A2E)], size=(4, 2, 4))
        c.finish()
        self.end()
        with open(os.path.join(self.root, "FIX"), "rb") as f:
            self.assertEqual(f.read(), b"ABCD\nEFGH\nIJKL\n")
        # A library element names its library, type and element in the VFD.
        c = self.session(crypt=False)
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "ELEM"},
                                   {"name": "VFD_file_group_id", "value": "$USER.LIB"},
                                   {"name": "VFD_file_content_class", "value": "S"},
                                   {"name": "VFD_structure_unit_2", "children": [
                                       {"name": "VFD3_level_number", "value": 2},
                                       {"name": "VFD3_size", "hex": "020200000000"}]}],
                                  fhd=[{"name": "FHD_write_mode", "hex": "02"}]), send=True)
        reply = c.soy()
        self.assertEqual((reply["VFD.VFD_file_group_id"], reply["VFD.VFD_file_content_class"]), ("$USER.LIB", "S"))
        c.pdu(P.S_OPEN_ACCEPT)
        c.send(c.head(P.S_DATA) + v_records([b"elem"]))
        c.pdu(P.S_CLOSE)
        c.expect(P.S_CLOSE_ACK)
        c.finish()
        self.end()
        with open(os.path.join(self.root, "LIB", "S", "ELEM"), "rb") as f:
            self.assertEqual(f.read(), b"elem\n")

    def test_listing_and_attributes(self):
        self.put("X.A", b"1\n")
        self.put("X.B.C", b"22\n", recfm="F", lrecl=80)
        self.put("Y", b"3\n")
        self.put("LIB/S/ELEM1", b"e\n")
        self.put("LIB/S/ELEM2", b"e\n")
        self.put("LIB/J/JOB", b"e\n")

        def listing(c, directory):
            c.sop(11, c.request_groups([{"name": "VFD_file_directory_id", "value": directory}]))
            reply = c.soy()
            c.pdu(P.S_OPEN_ACCEPT)
            units, _ = c.data_units()
            c.pdu(P.S_CLOSE)
            c.expect(P.S_CLOSE_ACK)
            entries = []
            for u in units:
                pos = 0
                while pos < len(u):
                    n = int.from_bytes(u[pos:pos + 4], "big")
                    rec = bytearray(u[pos:pos + n])
                    rec[3:6] = b"\x01" + (n - 6).to_bytes(2, "big")
                    entries.append(el.flatten(el.decode_wrapped(bytes(rec[3:]))))
                    pos += n
            return reply, entries

        for directory, listed, names in (("X.", "X.", ["A", "B.C"]), ("X", None, ["X.A", "X.B.C"]),
                                         ("LIB/S", "LIB/S", ["ELEM1", "ELEM2"])):
            with self.subTest(directory):
                c = self.session(listing=True)
                reply, entries = listing(c, directory)
                c.finish()
                self.end()
                self.assertEqual(reply.get("VFD.VFD_file_id"), listed)
                self.assertEqual([e["VFD.VFD_file_id"] for e in entries], names)
        c = self.session(listing=True)
        _, entries = listing(c, "LIB")
        c.finish()
        self.end()
        self.assertEqual([e["VFD.VFD_file_directory_id"] for e in entries], ["J", "S"])
        # Attributes: one name, answered in the reply, ended by S_ABORT reason 0.
        for name in ("LIB/S/ELEM1(001)", "X.B.C"):
            c = self.session(listing=True)
            c.sop(3, c.request_groups([{"name": "VFD_file_id", "value": name}]))
            reply = c.soy()
            c.pdu(P.S_ABORT, 2, b"\x00\x00")
            c.expect(P.S_ABORT_ACK)
            c.finish()
            self.end()
            self.assertEqual(reply["VFD.VFD_file_id"], name)
            self.assertEqual(reply.get("VFD.VFD_file_version"), "001" if "(" in name else None)
        self.assertEqual(bytes.fromhex(reply["VFD.VFD_structure_unit[1].VFD3_size"]), b"\x04\x02\x00\x00\x00\x50")
        self.assertEqual(reply["VFD.VFD_structure_unit[0].VFD3_size"], "040200000003")
        self.assertEqual(len(bytes.fromhex(reply["VFD.VFD_creation_date"])), 7)

    def test_unix_fetch_and_binary_write(self):
        self.put("home/x/a.txt", b"caf\xe9\nzwei\n")
        c = self.session("--unix")
        reply, units, _, _ = c.fetch("/home/x/a.txt")
        self.assertEqual(reply["VFD.VFD_ccs_name"], "ISO88591")
        self.assertEqual(v_lines(units, conv=False), [b"caf\xe9", b"zwei"])
        self.end()
        # A binary file stays binary: records behind their 4-byte lengths.
        self.put("BIN", b"", binary=True)
        c = self.session()
        c.write("BIN", [v_records([b"\x00\x15\xff", b""], conv=False)])
        c.finish()
        self.end()
        with open(os.path.join(self.root, "BIN"), "rb") as f:
            self.assertEqual(f.read(), b"\x00\x00\x00\x07\x00\x15\xff\x00\x00\x00\x04")

    def test_unix_listing(self):
        self.put("home/x/a.txt", b"1\n")
        self.put("home/x/sub/b", b"2\n")
        c = self.session("--unix", listing=True)
        c.sop(11, c.request_groups([{"name": "VFD_file_directory_id", "value": "/home/x/"}]))
        reply = c.soy()
        c.pdu(P.S_OPEN_ACCEPT)
        units, _ = c.data_units()
        c.pdu(P.S_CLOSE)
        c.expect(P.S_CLOSE_ACK)
        c.finish()
        self.end()
        self.assertEqual(reply["VFD.VFD_file_id"], "/home/x/")
        raw = b"".join(units)
        self.assertIn(asc_to_ebc("a.txt"), raw)
        self.assertIn(asc_to_ebc("sub"), raw)

    def test_refusals(self):
        self.put("A", b"x\n")
        cases = (("logon", ["--user", "USER", "--password", "geheim"], "A", host.LOGON_REFUSED),
                 ("missing", [], "B", host.FILE_MISSING),
                 ("outside", ["--unix"], "../../etc/passwd", host.FILE_MISSING))
        for name, args, fname, code in cases:
            with self.subTest(name):
                c = self.session(*args)
                c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": fname}],
                                          uad=[{"name": "UAD_user_id", "value": "USER"},
                                               {"name": "UAD_user_password", "value": "falsch"}]))
                _, pdu = c.expect(P.S_ABORT_DEMAND)
                self.assertEqual(int.from_bytes(pdu[4:6], "big"), code)
                c.pdu(P.S_ABORT, 2, b"\x00\x01")
                c.expect(P.S_ABORT_ACK)
                c.finish()
                recs = self.end()
                self.assertNotIn("falsch", json.dumps(recs))
        c = self.session("--file-password", "LESEN")
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A"}]))
        reply = c.soy()
        self.assertEqual(reply["DDD.DDD_protocol_diagnose"], "4084")
        c.pdu(P.S_ABORT, 2, b"\x00\x01")
        c.expect(P.S_ABORT_ACK)
        c.finish()
        self.end()
        c = self.session("--file-password", "LESEN", "--user", "USER", "--password", "geheim")
        _, units, _, _ = c.fetch("A", vfd=[{"name": "VFD_read_password", "value": "LESEN"}],
                                 uad=[{"name": "UAD_user_id", "value": "USER"},
                                      {"name": "UAD_user_password", "value": "geheim"}],
                                 attrs_after=False)
        self.assertEqual(v_lines(units), [b"x"])
        self.end()


class FaultTest(HostCase):
    def test_close_mid_read(self):
        self.put("A", b"".join(b"%06d\n" % i for i in range(20000)))
        port = self.start("--fault", "close-mid-read")
        c = self.client(port)
        c.setup()
        with self.assertRaises(EOFError):
            c.fetch("A")
        self.end(0)

    def test_bad_hash(self):
        self.put("A", b"".join(b"%06d\n" % i for i in range(2000)))
        port = self.start("--fault", "bad-hash", connections=2)
        for want in (1, 0):
            c = self.client(port, crypt=True)
            c.setup()
            _, units, bad, _ = c.fetch("A")
            self.assertEqual(bad, want)
            c.close()
        self.end(0)

    def test_bad_state(self):
        self.put("A", b"x\n")
        port = self.start("--fault", "bad-state")
        c = self.client(port)
        c.setup()
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A"}]))
        c.expect(P.S_CLOSE_ACK)
        c.pdu(P.S_ABORT, 2, b"\x00\x01")
        c.expect(P.S_ABORT_ACK)
        c.finish()
        self.end(0)

    def test_stall_mid_write(self):
        port = self.start("--fault", "stall-mid-write")
        c = self.client(port)
        c.setup()
        c.sock.settimeout(1.0)
        with self.assertRaises(socket.timeout):
            c.write("NEU", [v_records([b"x" * 100] * 50)] * 3)
        c.close()
        self.end(0)
        self.assertFalse(os.path.exists(os.path.join(self.root, "NEU")))

    def test_client_faults_are_logged_and_answered(self):
        self.put("A", b"x\n")
        # Wrong sequence number after the set-up: S_ABORT_DEMAND, exit code 1.
        port = self.start()
        c = self.client(port)
        c.setup()
        c.seq += 5
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A"}]))
        _, pdu = c.expect(P.S_ABORT_DEMAND)
        self.assertEqual(int.from_bytes(pdu[4:6], "big"), host.TRANSFER_ABORTED)
        c.pdu(P.S_ABORT, 2, b"\x00\x01")
        c.expect(P.S_ABORT_ACK)
        c.finish()
        recs = self.end(1)
        self.assertIn("sequence number", " ".join(r["what"] for r in recs if r.get("event") == "fault"))
        # A wrong S_CONNECT digest: S_DISCONNECT with the integrity reason.
        port = self.start()
        c = self.client(port, crypt=True)
        c.connect()
        c.secret = SECRET
        body = bytearray(host.field(1, b"KALW"))
        mod, exp = host.key_bytes(CLIENT_KEY.public_key())
        body = bytearray(b"\x01\x0d\x00\x00\xc8\x00\x08\x00") + body \
            + host.field(4, host.key_field_value(mod, exp)) \
            + host.field(8, b"NDMS    \x00\x07\x01\x02\x00\x00\x02\x01\x0b") + host.field(9, b"\x01" + bytes(20))
        c.send(bytes(body))
        _, pdu = c.expect(P.S_DISCONNECT)
        self.assertEqual(pdu[1], host.REASON_INTEGRITY)
        self.end(1)
        # A packet larger than the granted size.
        port = self.start()
        c = self.client(port)
        c.setup()
        c.tpdu = 2048
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A" * 1500}]))
        c.tpdu = 65535
        c.expect(P.S_ABORT_DEMAND)
        c.close()
        self.assertIn("packet of", " ".join(r["what"] for r in self.end(1) if r.get("event") == "fault"))
        # A wrong integrity value of S_OPEN in an enciphered session.
        port = self.start()
        c = self.client(port, crypt=True)
        c.setup()
        c.sop(1, c.request_groups([{"name": "VFD_file_id", "value": "A"}]), bad_hash=True)
        c.expect(P.S_ABORT_DEMAND)
        c.close()
        self.end(1)


class SpeedTest(HostCase):
    def test_large_file_both_ways(self):
        n = int(os.environ.get("OPENFT_HOST_RECORDS", "100000"))
        line = b"%-79d"
        data = b"".join(line % i + b"\n" for i in range(n))
        self.put("GROSS", data)
        port = self.start(connections=2)
        t0 = time.monotonic()
        c = self.client(port, crypt=True)
        c.setup()
        _, units, bad, _ = c.fetch("GROSS", attrs_after=False)
        t1 = time.monotonic()
        self.assertEqual(bad, 0)
        self.assertEqual(sum(len(u) for u in units), n * 85)
        c.close()
        c = self.client(port, crypt=True)
        c.setup()
        c.write("KOPIE", units)
        c.finish()
        t2 = time.monotonic()
        self.end()
        with open(os.path.join(self.root, "KOPIE"), "rb") as f:
            self.assertEqual(f.read(), data)
        sys.stderr.write("\n%d records: fetch %.1f s, write %.1f s\n" % (n, t1 - t0, t2 - t1))


if __name__ == "__main__":
    unittest.main()
