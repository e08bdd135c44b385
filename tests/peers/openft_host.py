#!/usr/bin/python3
"""openFT host peer: plays a BS2000 or UNIX partner host with a file store,
for the client's end-to-end tests.

    python3 tests/peers/openft_host.py --root DIR --port-file FILE [options]

Listens on 127.0.0.1 on a free port, writes the port number to FILE (atomically,
once it listens) and serves connections one after another, one openFT session
each, until killed or until --connections N were served. Exit code 0, or 1 when
any connection saw a protocol fault of the client (each fault is logged as an
{"event": "fault"} line); 2 for a bad command line.

Options:
  --unix              a UNIX partner (default BS2000)
  --version 1|2       session protocol version the CC grants (default 2)
  --reject-v2 N       reject the first N version-2 S_CONNECTs of each connection (0-2)
  --security KIND     none|pubkey|keyconf|auth: what S_ACCEPT offers when the
                      client asks for encryption (default pubkey)
  --hash-secret HEX40 the hash secret of the integrity values (the client's)
  --init-vector HEX32 the AES initialisation vector (the client's; default 16 zero bytes)
  --ft-version N      the host's openFT version (default 11)
  --ele-max N         maximum element length of S_ACCEPT, sent as given (default 2048)
  --tu-max N          FTD_tu_max_size granted (default the client's offer)
  --tpdu-max N        packet size the CC grants (default the client's proposal)
  --user U, --password P   logon checked when given
  --file-password P   files need it (code 0x4084 otherwise)
  --fault KIND        stall-mid-write|close-mid-read|bad-hash|bad-state, once
  --log FILE          JSON lines: every PDU received and sent
  --host-key FILE     the host's RSA key pair (PEM); made and written there when
                      missing (default: a new pair per run, the same for all its
                      connections)
  --connections N     serve N connections, then exit
  --hang-seconds S    bound of any wait for the client (default 120; ends hangs only)
  --stall-seconds S   bound of the stall of stall-mid-write (default 60)

Files. DIR is the host's file store. BS2000 names "$USER.NAME" and
":CAT:$USER.NAME" map to DIR/NAME (the catalog and user id dropped); a library
element (VFD_file_group_id LIB, VFD_file_content_class TYPE, VFD_file_id ELEM,
or the text "LIB/TYPE/ELEM(VERS)") maps to DIR/LIB/TYPE/ELEM (an empty type is
"S", the version is not kept). UNIX names map below DIR ("/home/x/a" to
DIR/home/x/a). A name that would leave DIR is treated as a missing file.
Attributes come from an optional sidecar "<file>.attr" (JSON: "recfm" V|F|U,
"lrecl", "ccs" default "EDF041", "binary" false). A text file is Latin-1 lines
ended by LF, converted to and from EBCDIC with the default tables; a binary V
file is records each behind a 4-byte big-endian length counting itself; binary
F lrecl-byte records; U the raw bytes of one record.

Choices where the protocol leaves the host open (all of them simple):
- Sequence numbers: the host numbers its own PDUs from 0 per S_CONNECT. It
  checks that the client's S_CONNECT carries 0, its next PDU 0 or 1, and every
  later one the previous plus one.
- Security (version 2, only when the S_CONNECT asks for encryption and carries
  the client's public key): pubkey offers the host's RSA key (field 4) and an
  SHA-1 integrity value (field 9); the client answers S_READY with the session
  key and the enciphered hash secret, checked against --hash-secret when given.
  keyconf sends the session key enciphered with the client's key (field 5) and
  an SHA-1 integrity value; no S_READY follows, so --hash-secret must be given.
  auth sends a challenge enciphered with the client's key (field 6) and an
  HMAC-SHA1 integrity value keyed with it; the session is not enciphered.
  S_ACCEPT byte 4 is 0x88 when the file phase will be enciphered, else 0.
- A UNIX partner works in ASCII: its default CCS is "ISO88591" (a sidecar may
  name another), and below openFT version 10 it never converts. Data of a file
  whose CCS begins with "ISO" or "UTF", and binary files, travel unchanged.
- A write replaces the file whatever the write mode; the new sidecar holds the
  record format and size of the S_OPEN's structure unit 2, its CCS name, and
  "binary" as the old sidecar had it (the protocol does not say it).
- Fetch units: V records with the 6-byte header, F records of lrecl bytes
  (text lines padded with blanks, longer lines cut into several records), U
  files as units of at most the unit size. The host ends a fetch or a listing
  with S_CLOSE_DEMAND.
- Listing: "X." lists the files of DIR beginning with "X." by their names after
  the prefix (the reply names "X."); a prefix without a final "." lists full
  names; "LIB/TYPE" the elements, "LIB" the element types (as directories); a
  UNIX directory its files and subdirectories.
- --ele-max and --tu-max are sent as given, also values a client must refuse
  (0, below 64, above the offer); the host's own data PDUs keep to at least
  64 bytes, and it refuses to send data with a unit size below 16. A reply to
  a request that offered no unit size (attributes) names the unit size of the
  session's last transfer, else --tu-max, else 4096.
- Refusals: a wrong logon S_ABORT_DEMAND 0x4042, a missing file 0x0081, a
  missing or wrong file password an S_OPEN_REPLY whose DDD carries 0x4084.
- Faults of the client are answered with S_DISCONNECT (reason 7, or 16 for a
  wrong integrity value) during the set-up, with S_ABORT_DEMAND 0xF001 after
  it; a broken frame ends the connection.
- --fault, once per host run: stall-mid-write stops reading after the first
  data PDU of a write and keeps the connection open until the client closes
  (or --stall-seconds pass: a client that closes while its data still fills
  the host's receive window cannot be seen closing); close-mid-read closes
  after about half of a fetch (before S_CLOSE_DEMAND in any case); bad-hash
  spoils the integrity value of the first enciphered data PDU of a fetch;
  bad-state answers the first S_OPEN with S_CLOSE_ACK.
- The log masks passwords ("set"/"empty"); it shows the session key as hex
  ("session_key") on every PDU line once one was agreed.

Log (--log, JSON lines, each flushed when written; "conn" numbers the
connection from 1):
  {"event": "listen", "port"}, {"event": "accept"}, {"event": "connect", ...},
  {"dir": "in"|"out", "code", "name", "seq", "flags", "length", "packets"},
  {"event": "request", "kind": fetch|write|listing|attributes, "elements"},
  {"event": "session_key", "session_key"}, {"event": "written", "path", ...},
  {"event": "refused", "what"}, {"event": "abort", "reason"},
  {"event": "fault", "what"} (a fault of the client), {"event": "host_error"}
  (a fault of the host; counts like a fault), {"event": "fault_injected",
  "kind"}, {"event": "closed", "why"}, {"event": "end", "faults"},
  {"event": "exit", "connections", "faults"}.
"""

import argparse
import datetime
import hashlib
import hmac
import json
import os
import select
import socket
import struct
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import openft_elements as el  # noqa: E402
import openft_pdu as P  # noqa: E402
import openft_transport as tp  # noqa: E402
from openft_codes import A2E, E2A, asc_to_ebc, ebc_text  # noqa: E402

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import padding, rsa  # noqa: E402
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402

LOGON_REFUSED = 0x4042      # group 4, UAD (p 1, n 2)
FILE_MISSING = 0x0081       # group 0, FILE_ID (p 2, n 1)
PASSWORD_AGAIN = 0x4084     # group 4, READ_PASSWORD (p 2, n 4)
TRANSFER_ABORTED = 0xF001   # protocol-neutral, transfer aborted
STRUCTURE_ERROR = 0xF01C    # protocol-neutral, error in the file structure

REASON_PROTOCOL = 7
REASON_INTEGRITY = 16
REASON_REJECT = 17

NDMS = "NDMS    "
# PDUs of the client with a fixed form: code -> (length, byte 1).
FIXED_PDUS = {P.S_OPEN_ACCEPT: (4, 0), P.S_CLOSE: (4, 0), P.S_DISCONNECT: (4, 1), P.S_ABORT: (6, 2)}
HOST_TSAP = "HOSTFT"
ATTRIBUTES_TU = 4096        # unit size named in a reply to a request that offered none
READ_CHUNK = 1 << 20
FLUSH_AT = 1 << 18


class Fault(Exception):
    """A protocol fault of the client."""

    def __init__(self, what, reason=REASON_PROTOCOL):
        super().__init__(what)
        self.reason = reason


class Closed(Exception):
    """The connection ended (the client closed, or the host on purpose)."""


class HostError(Exception):
    """A failure on the host's side that the client is told about."""

    def __init__(self, code, what):
        super().__init__(what)
        self.code = code


class ClientAbort(Exception):
    """The client sent S_ABORT while the host was sending."""


# ---------------------------------------------------------------- crypto

def aes(key, iv):
    return Cipher(algorithms.AES(key[:16]), modes.CBC(iv))


def encipher(key, iv, plain):
    """Message form: the zero-padded plain text enciphered, then the byte
    plain length mod 16."""
    plain = bytes(plain)
    pad = (-len(plain)) % 16
    e = aes(key, iv).encryptor()
    return e.update(plain + bytes(pad)) + e.finalize() + bytes((len(plain) % 16,))


def decipher(key, iv, data):
    """Plain text of the message form; None when the form is broken."""
    if len(data) < 1:
        return None
    r = data[-1]
    c = bytes(data[:-1])
    if len(c) % 16 or r > 15 or (r and not c):
        return None
    d = aes(key, iv).decryptor()
    plain = d.update(c) + d.finalize()
    return plain if r == 0 else plain[:len(c) - 16 + r]


def integrity(head4, secret, plain):
    """Integrity value of S_OPEN, S_OPEN_REPLY and data PDUs."""
    h = hashlib.sha1(bytes(head4))
    h.update(secret)
    h.update(plain)
    return h.digest()


def rsa_encrypt(public_key, data):
    return public_key.encrypt(bytes(data), padding.PKCS1v15())


def rsa_decrypt(private_key, data):
    return private_key.decrypt(bytes(data), padding.PKCS1v15())


def public_key_of(modulus, exponent):
    return rsa.RSAPublicNumbers(int.from_bytes(exponent, "big"),
                                int.from_bytes(modulus, "big")).public_key()


def key_bytes(public_key):
    """(modulus bytes, exponent bytes) of an RSA public key."""
    n = public_key.public_numbers()
    m = (n.n.bit_length() + 7) // 8
    e = (n.e.bit_length() + 7) // 8
    return n.n.to_bytes(m, "big"), n.e.to_bytes(e, "big")


def field(tag, value):
    return bytes((tag,)) + len(value).to_bytes(2, "big") + bytes(value)


def comp(value):
    return len(value).to_bytes(2, "big") + bytes(value)


def key_field_value(modulus, exponent):
    """Value of a public-key field (tag 4)."""
    inner = comp(exponent) + comp(modulus) + comp(b"\0\0")
    return b"\x00\x01\x80" + len(inner).to_bytes(2, "big") + inner


def parse_fields(pdu, start):
    """Fields {tag, length, value} from start to the end; a tag 0 ends them.
    Returns [(tag, value offset, value length)]; Fault when a length runs past."""
    out = []
    pos = start
    while pos < len(pdu):
        tag = pdu[pos]
        if tag == 0:
            break
        if pos + 3 > len(pdu):
            raise Fault("field header cut at byte %d" % pos)
        n = int.from_bytes(pdu[pos + 1:pos + 3], "big")
        if pos + 3 + n > len(pdu):
            raise Fault("field %d of %d bytes runs past the PDU (%d left)" % (tag, n, len(pdu) - pos - 3))
        out.append((tag, pos + 3, n))
        pos += 3 + n
    return out


def parse_components(value, count):
    """The components behind version, marker and inner length of a key-type field."""
    if len(value) < 5:
        raise Fault("key field of %d bytes" % len(value))
    if value[0:2] != b"\x00\x01" or value[2] != 0x80:
        raise Fault("key field version %s marker 0x%02X" % (value[0:2].hex(), value[2]))
    pos = 5
    comps = []
    for _ in range(count):
        if pos + 2 > len(value):
            raise Fault("key field component header cut")
        n = int.from_bytes(value[pos:pos + 2], "big")
        if pos + 2 + n > len(value):
            raise Fault("key field component of %d bytes runs past the field" % n)
        comps.append(bytes(value[pos + 2:pos + 2 + n]))
        pos += 2 + n
    return comps, pos


# ---------------------------------------------------------------- data types

_CCS_INDEX = {"EDF03": 0, "EDF03IRV": 1, "EDF03DRV": 2, "EDF041": 3, "EDF042": 4, "EDF043": 5,
              "EDF044": 6, "EDF045": 7, "EDF046": 8, "EDF047": 9, "EDF048": 10, "EDF049": 11,
              "EDF04C": 12, "EDF04D": 13, "EDF04E": 14, "EDF04F": 15, "EDF04G": 16, "UTF8": 17,
              "UTF16": 18, "UTFE": 19, "ISO646": 20}
_OLD_TYPES = {0: 64, 1: 64, 2: 64, 3: 32, 4: 16, 5: 32, 6: 32, 7: 8, 8: 4, 9: 2, 10: 32, 11: 1}


def data_type(ccs, version):
    """The data type byte of a CCS name at an openFT version."""
    name = (ccs or "").upper()
    i = _CCS_INDEX.get(name)
    if i is None and name.startswith("ISO8859") and len(name) == 8:
        i = 20 + 1 + "123456789ABCDEF".find(name[7]) if name[7] in "123456789ABCDEF" else 36
    if i is None:
        i = 37
    if version <= 8:
        return _OLD_TYPES.get(i, 32 if 12 <= i <= 16 else 64)
    if i <= 2 or i == 37:
        return 0
    if i <= 11:
        return i - 2
    if i == 12:
        return 10 if version == 9 else 12
    if i <= 16:
        return i
    if version == 9:
        return 0
    if i <= 19:
        return 64
    return 32 + (i - 20)


def translates(ccs, unix, version, binary):
    """Whether file data travels in EBCDIC (text of an EBCDIC CCS)."""
    if binary or (unix and version < 10):
        return False
    name = (ccs or "").upper()
    return not (name.startswith("ISO") or name.startswith("UTF"))


# ---------------------------------------------------------------- files

class FileStore:
    def __init__(self, root, unix):
        self.root = os.path.realpath(root)
        self.unix = unix

    def inside(self, rel):
        """Path below the root for a relative name, or None when it leaves it."""
        rel = rel.strip("/")
        if not rel or "\0" in rel:
            return None
        parts = rel.split("/")
        if any(p in ("", ".", "..") for p in parts):
            return None
        return os.path.join(self.root, *parts)

    @staticmethod
    def bs2_plain(name):
        """A BS2000 file name without catalog and user id."""
        name = name.strip()
        if name.startswith(":"):
            end = name.find(":", 1)
            name = name[end + 1:] if end > 0 else name[1:]
        if name.startswith("$"):
            dot = name.find(".")
            name = name[dot + 1:] if dot > 0 else name[1:]
        return name

    def plain_path(self, name):
        if self.unix:
            return self.inside(name)
        return self.inside(self.bs2_plain(name)) if "/" not in self.bs2_plain(name) else None

    def element_path(self, lib, typ, elem):
        elem = elem.split("(")[0]
        return self.inside("/".join((self.bs2_plain(lib), typ or "S", elem)))

    def element_text_path(self, text):
        """"LIB/TYPE/ELEM(VERS)" or "LIB/TYPE/ELEM"."""
        parts = text.split("/")
        if len(parts) != 3:
            return None
        return self.element_path(*parts)

    @staticmethod
    def attrs(path, unix):
        a = {"recfm": "V", "lrecl": 0, "ccs": "ISO88591" if unix else "EDF041", "binary": False}
        try:
            with open(path + ".attr", encoding="utf-8") as f:
                side = json.load(f)
            if isinstance(side, dict):
                a.update({k: side[k] for k in ("recfm", "lrecl", "ccs", "binary") if k in side})
        except (OSError, ValueError):
            pass
        a["recfm"] = str(a["recfm"]).upper()[:1] or "V"
        a["lrecl"] = int(a["lrecl"] or 0)
        if a["recfm"] == "F" and a["lrecl"] <= 0:
            a["lrecl"] = 80
        return a


def host_date(ts, utc=True):
    """VFD_creation_date: year (16 bits), month, day, hour, minute, second;
    UTC from openFT version 9 on, local time before."""
    t = datetime.datetime.fromtimestamp(ts, datetime.timezone.utc if utc else None)
    return struct.pack(">HBBBBB", t.year, t.month, t.day, t.hour, t.minute, t.second)


# ---------------------------------------------------------------- log

class Log:
    def __init__(self, path):
        self.f = open(path, "w", encoding="utf-8") if path else None

    def write(self, **rec):
        if self.f:
            self.f.write(json.dumps(rec, default=str) + "\n")
            self.f.flush()


def mask_passwords(flat):
    out = {}
    for k, v in flat.items():
        if k.endswith((".hex", ".len")):
            if "_password" in k:
                continue
            out[k] = v
            continue
        out[k] = ("set" if v else "empty") if "_password" in k else v
    return out


# ---------------------------------------------------------------- element helpers

def nodes_named(nodes, name):
    return [n for n in nodes if n.get("name") == name]


def first(nodes, name):
    hits = nodes_named(nodes, name)
    return hits[0] if hits else None


def text_of(group, name):
    n = first(group or [], name) if group is not None else None
    return n.get("value", "") if n else ""


def hex_of(group, name):
    n = first(group or [], name) if group is not None else None
    return bytes.fromhex(n["hex"]) if n and n.get("hex") is not None else None


def units_of(vfd):
    """{level number: {"size", "data_type", "addr"}} of the structure units."""
    out = {}
    for u in nodes_named(vfd or [], "VFD_structure_unit"):
        ch = u.get("children", [])
        lvl = first(ch, "VFD3_level_number")
        out[lvl.get("value", 0) if lvl else 0] = {
            "size": hex_of(ch, "VFD3_size") or b"",
            "data_type": hex_of(ch, "VFD3_data_type") or b"",
            "addr": hex_of(ch, "VFD3_addr_method") or b""}
    return out


def leaf(name, **kw):
    d = {"name": name}
    d.update(kw)
    return d


# ---------------------------------------------------------------- the host

class Host:
    def __init__(self, a, log):
        self.a = a
        self.log = log
        self.store = FileStore(a.root, a.unix)
        self._key = None
        self.iv = bytes.fromhex(a.init_vector) if a.init_vector else bytes(16)
        self.secret = bytes.fromhex(a.hash_secret) if a.hash_secret else None
        self.fault_left = a.fault
        self.faults = 0

    @property
    def key(self):
        """The host's RSA key pair, made on first use."""
        if self._key is None:
            self._key = self.load_or_make_key(self.a.host_key)
            self.modulus, self.exponent = key_bytes(self._key.public_key())
        return self._key

    @staticmethod
    def load_or_make_key(path):
        """The key pair of the PEM file, or a new one (written there when a file is named)."""
        if path and os.path.exists(path):
            with open(path, "rb") as f:
                return serialization.load_pem_private_key(f.read(), password=None)
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        if path:
            pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption())
            # Hosts started together may make the file at once: each its own part.
            part = "%s.%d.part" % (path, os.getpid())
            with open(part, "wb") as f:
                f.write(pem)
            os.replace(part, path)
        return key

    def take_fault(self, kind):
        if self.fault_left == kind:
            self.fault_left = None
            self.log.write(event="fault_injected", kind=kind)
            return True
        return False


class Session:
    """One connection: transport, session set-up, requests."""

    def __init__(self, host, sock, number):
        self.h = host
        self.a = host.a
        self.sock = sock
        self.n = number
        self.inbuf = bytearray()
        self.out = bytearray()
        self.eof = False
        self.tpdu = tp.DEFAULT_TPDU_SIZE
        self.version = 2
        self.seq = 0
        self.cseq = None
        self.after_sco = False
        self.faults = 0
        self.session_key = None
        self.secret = host.secret
        self.enc = False
        self.challenge = None
        self.client_key = None
        self.hang = host.a.hang_seconds
        self.ele = host.a.ele_max
        self.tu = 0
        self.winding_down = False
        self.listing_session = False

    # ------------------------------------------------------------ wire

    def log(self, **rec):
        rec["conn"] = self.n
        self.h.log.write(**rec)

    def fault(self, what):
        self.faults += 1
        self.log(event="fault", what=what)

    def _recv_some(self):
        try:
            chunk = self.sock.recv(1 << 18)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            chunk = b""
        if not chunk:
            self.eof = True
        else:
            self.inbuf += chunk

    def flush(self):
        """Sends what is queued, reading what arrives meanwhile."""
        deadline = time.monotonic() + self.hang
        while self.out:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Closed("the client took nothing for %g s" % self.hang)
            r, w, _ = select.select([] if self.eof else [self.sock], [self.sock], [], left)
            if r:
                self._recv_some()
            if w:
                try:
                    n = self.sock.send(self.out)
                except (BlockingIOError, InterruptedError):
                    continue
                except OSError as e:
                    raise Closed("send failed: %s" % e)
                del self.out[:n]

    def frame(self, wait=True):
        """The next whole frame; None at the end of the input (or, without
        wait, when no whole frame is there)."""
        deadline = time.monotonic() + self.hang
        while True:
            if len(self.inbuf) >= 4:
                if self.inbuf[0] != tp.TPKT_VERSION or self.inbuf[1] != 0:
                    raise Fault("broken frame header %s" % bytes(self.inbuf[:4]).hex())
                n = int.from_bytes(self.inbuf[2:4], "big")
                if n < 7:
                    raise Fault("frame length %d" % n)
                if len(self.inbuf) >= n:
                    f = bytes(self.inbuf[:n])
                    del self.inbuf[:n]
                    return f
            if self.eof:
                if self.inbuf:
                    raise Fault("connection closed inside a frame (%d bytes)" % len(self.inbuf))
                return None
            if not wait:
                return None
            left = deadline - time.monotonic()
            if left <= 0:
                raise Fault("no data from the client for %g s" % self.hang)
            r, _, _ = select.select([self.sock], [], [], left)
            if r:
                self._recv_some()

    def recv_pdu(self, wait=True):
        """(code, PDU) of the next session PDU; None at the end of the input."""
        parts = []
        while True:
            f = self.frame(wait or bool(parts))
            if f is None:
                if parts:
                    raise Fault("connection closed inside a PDU")
                return None
            if len(f) > self.tpdu:
                raise Fault("packet of %d bytes, the granted size is %d" % (len(f), self.tpdu))
            if f[4] != 2 or f[5] != tp.CODE_DT:
                raise Fault("transport packet 0x%02X (li %d) where data is due" % (f[5], f[4]))
            parts.append(f[7:])
            if f[6] & tp.EOT:
                break
        pdu = parts[0] if len(parts) == 1 else b"".join(parts)
        if len(pdu) < 4:
            raise Fault("PDU of %d bytes" % len(pdu))
        code = pdu[0]
        seq = int.from_bytes(pdu[2:4], "big")
        rec = {"dir": "in", "code": code, "name": P.name(code), "seq": seq, "flags": pdu[1],
               "length": len(pdu), "packets": len(parts)}
        if self.session_key:
            rec["session_key"] = self.session_key.hex()
        self.log(**rec)
        if not self.winding_down:
            self.check_seq(code, seq)
            fixed = FIXED_PDUS.get(code)
            if fixed and (len(pdu) != fixed[0] or pdu[1] != fixed[1]):
                raise Fault("%s of %d bytes with byte 1 0x%02X" % (P.name(code), len(pdu), pdu[1]))
        return code, pdu

    def check_seq(self, code, seq):
        if code == P.S_CONNECT:
            if seq != 0:
                raise Fault("S_CONNECT with sequence number %d" % seq)
            self.cseq = 0
            self.after_sco = True
            return
        if self.cseq is None:
            raise Fault("%s before S_CONNECT" % P.name(code))
        if self.after_sco:
            ok = seq in (0, 1)
            self.after_sco = False
        else:
            ok = seq == (self.cseq + 1) & 0xFFFF
        if not ok:
            raise Fault("sequence number %d after %d" % (seq, self.cseq))
        self.cseq = seq

    def queue_pdu(self, body, log_extra=None):
        step = self.tpdu - tp.PACKET_OVERHEAD
        n = len(body)
        pos = 0
        out = self.out
        while True:
            piece = body[pos:pos + step]
            pos += len(piece)
            last = pos >= n
            out += struct.pack(">BBHBBB", 3, 0, len(piece) + 7, 2, tp.CODE_DT, tp.EOT if last else 0)
            out += piece
            if last:
                break
        rec = {"dir": "out", "code": body[0], "name": P.name(body[0]),
               "seq": int.from_bytes(body[2:4], "big"), "flags": body[1], "length": n}
        if self.session_key:
            rec["session_key"] = self.session_key.hex()
        if log_extra:
            rec.update(log_extra)
        self.log(**rec)
        if len(out) >= FLUSH_AT:
            self.flush()

    def next_seq(self):
        s = self.seq
        self.seq = (self.seq + 1) & 0xFFFF
        return s.to_bytes(2, "big")

    def send(self, code, flags=0, rest=b"", **log_extra):
        self.queue_pdu(bytes((code, flags)) + self.next_seq() + bytes(rest), log_extra)
        self.flush()

    def expect(self, allowed, state):
        """Next PDU of the allowed codes (S_ALIVE passed over); None at the end."""
        while True:
            got = self.recv_pdu()
            if got is None:
                return None
            if got[0] == P.S_ALIVE:
                continue
            if got[0] not in allowed:
                raise Fault("%s in state %s" % (P.name(got[0]), state))
            return got

    # ------------------------------------------------------------ run

    def run(self):
        self.sock.setblocking(False)
        established = False
        try:
            self.transport()
            if not self.setup():
                return
            established = True
            self.serve()
        except Fault as f:
            self.fault(str(f))
            try:
                if established:
                    self.wind_down(TRANSFER_ABORTED)
                elif self.cseq is not None:
                    self.send(P.S_DISCONNECT, f.reason)
            except (Fault, Closed):
                pass
        except Closed as c:
            self.log(event="closed", why=str(c))
        except Exception:
            # A fault of the host itself: logged, and the run ends with 1 all the same.
            self.faults += 1
            self.log(event="host_error", what=traceback.format_exc())
        finally:
            try:
                self.sock.close()
            except OSError:
                pass
            self.log(event="end", faults=self.faults)

    def wind_down(self, code):
        """S_ABORT_DEMAND, then S_ABORT_ACK for the client's S_ABORT, until it
        disconnects."""
        self.winding_down = True
        self.out.clear()
        self.send(P.S_ABORT_DEMAND, 0, code.to_bytes(2, "big"), diag="0x%04X" % code)
        while True:
            try:
                got = self.recv_pdu()
            except Fault:
                return
            if got is None or got[0] == P.S_DISCONNECT:
                return
            if got[0] == P.S_ABORT:
                self.send(P.S_ABORT_ACK)

    # ------------------------------------------------------------ transport

    def transport(self):
        f = self.frame()
        if f is None:
            raise Closed("the client closed before the connection request")
        try:
            cr = tp.parse_frame(f)
        except tp.MalformedFrame as e:
            raise Fault("connection request: %s" % e.reason)
        self.log(dir="in", kind=cr.get("kind"), length=cr.get("length"), tpdu_code=cr.get("tpdu_code"),
                 calling=cr.get("calling", {}).get("text"), called=cr.get("called", {}).get("text"))
        if cr.get("kind") != "CR":
            raise Fault("%s where a connection request is due" % cr.get("kind"))
        problems = []
        if cr["length"] != 34 or cr["li"] != 29:
            problems.append("length %d, indicator %d" % (cr["length"], cr["li"]))
        if cr["class"] != 0 or cr["options"] != 0:
            problems.append("class %d options %d" % (cr["class"], cr["options"]))
        codes_seen = [p["code"] for p in cr["params"]]
        if codes_seen != [tp.PARAM_TPDU_SIZE, tp.PARAM_CALLING_TSAP, tp.PARAM_CALLED_TSAP]:
            problems.append("parameters %s" % codes_seen)
        proposed = cr.get("tpdu_size") or 0
        if proposed == 0:
            problems.append("no packet size")
        if problems:
            raise Fault("connection request: " + "; ".join(problems))
        grant = self.a.tpdu_max or proposed
        self.tpdu = grant
        params = [(tp.PARAM_TPDU_SIZE, bytes((tp.tpdu_code(grant),)))]
        for p in cr["params"][1:]:
            params.append((p["code"], bytes.fromhex(p["hex"])))
        user = b"\x80" if self.a.version == 2 else b""
        self.version = self.a.version
        self.out += tp.build_cc(dst_ref=cr["src_ref"], src_ref=1, params=params, user_data=user)
        self.log(dir="out", kind="CC", tpdu_size=grant, version=self.version)
        self.flush()

    # ------------------------------------------------------------ set-up

    def setup(self):
        """S_CONNECT (with the rejections asked for), S_ACCEPT, S_READY. False
        when the client went away."""
        rejects_left = self.a.reject_v2 if self.version == 2 else 0
        attempt = 0
        while True:
            got = self.expect((P.S_CONNECT,), "waiting for S_CONNECT")
            if got is None:
                raise Closed("the client closed before S_CONNECT")
            pdu = got[1]
            if len(pdu) < 8:
                raise Fault("S_CONNECT of %d bytes" % len(pdu))
            v2 = pdu[1] in (0x05, 0x0D)
            attempt += 1
            # Version 2 variant 1, version 2 variant 2, then version 1.
            want_v2 = self.version == 2 and attempt <= 2
            if v2 != want_v2:
                raise Fault("S_CONNECT of version %d where version %d is due"
                            % (2 if v2 else 1, 2 if want_v2 else 1))
            info = self.check_sco(pdu, v2, variant=attempt)
            self.listing_session = info["listing"]
            if v2 and rejects_left > 0:
                rejects_left -= 1
                self.seq = 0
                self.send(P.S_REJECT, REASON_REJECT, reason=REASON_REJECT)
                continue
            break
        if not v2:
            self.version = 1
        self.seq = 0
        return self.accept(pdu, info)

    def check_sco(self, pdu, v2, variant):
        crypt = pdu[4] == 0xC8
        if pdu[4] not in (0, 0xC8) or pdu[5] != 0:
            raise Fault("S_CONNECT bytes 4-5 %s" % pdu[4:6].hex())
        if len(pdu) < 8:
            raise Fault("S_CONNECT of %d bytes" % len(pdu))
        info = {"crypt": crypt, "ele_offer": int.from_bytes(pdu[6:8], "big"),
                "listing": pdu[1] in (0x05, 0x07)}
        if not v2:
            if len(pdu) != 40:
                raise Fault("S_CONNECT version 1 of %d bytes" % len(pdu))
            if pdu[1] not in (0x07, 0x0F):
                raise Fault("S_CONNECT version 1 byte 1 0x%02X" % pdu[1])
            info["ftname"] = ebc_text(pdu[8:16]).rstrip()
            self.log(event="connect", version=1, **info)
            return info
        fields = parse_fields(pdu, 8)
        tags = [t for t, _, _ in fields]
        want = [1] + ([4] if crypt else []) + [8] + ([9] if crypt else [])
        if tags != want:
            raise Fault("S_CONNECT fields %s, expected %s" % (tags, want))
        byval = {t: bytes(pdu[o:o + n]) for t, o, n in fields}
        ident = byval[1].decode("latin-1")
        if (variant == 2) != ident.startswith("%."):
            raise Fault("S_CONNECT attempt %d with identification %r" % (variant, ident))
        f8 = byval[8]
        if f8 != NDMS.encode() + b"\x00\x07\x01\x02\x00\x00\x02\x01\x0b":
            raise Fault("S_CONNECT FT information %s" % f8.hex())
        if crypt:
            comps, _ = parse_components(byval[4], 3)
            exp, mod, third = comps
            inner = int.from_bytes(byval[4][3:5], "big")
            if len(mod) not in (96, 128, 256) or len(byval[4]) != len(mod) + 16 or third != b"\0\0" \
                    or inner != len(mod) + 11:
                raise Fault("S_CONNECT public key: modulus %d bytes, field %d bytes"
                            % (len(mod), len(byval[4])))
            if len(exp) != 3:
                raise Fault("S_CONNECT public exponent of %d bytes" % len(exp))
            try:
                self.client_key = public_key_of(mod, exp)
            except ValueError as e:
                raise Fault("S_CONNECT public key unusable: %s" % e)
            t9, o9, n9 = fields[-1]
            if n9 != 21 or pdu[o9] != 1 or o9 + n9 != len(pdu):
                raise Fault("S_CONNECT integrity field: %d bytes, method %d" % (n9, pdu[o9]))
            zeroed = bytearray(pdu)
            zeroed[o9 + 1:o9 + 21] = bytes(20)
            if hashlib.sha1(zeroed).digest() != pdu[o9 + 1:o9 + 21]:
                raise Fault("S_CONNECT integrity value differs", REASON_INTEGRITY)
        info["ident"] = ident
        self.log(event="connect", version=2, **info)
        return info

    def accept(self, sco, info):
        ele = self.a.ele_max & 0xFFFF
        head = bytearray((P.S_ACCEPT, sco[1])) + self.next_seq() + bytes((0, 0)) + ele.to_bytes(2, "big")
        if self.version == 1:
            self.queue_pdu(bytes(head))
            self.flush()
            return True
        kind = self.a.security if info["crypt"] and self.client_key else "none"
        fields = b""
        method = 0
        if kind == "pubkey":
            head[4] = 0x88
            self.h.key
            fields += field(4, key_field_value(self.h.modulus, self.h.exponent))
            method = 1
        elif kind == "keyconf":
            head[4] = 0x88
            key = os.urandom(32)
            conf = rsa_encrypt(self.client_key, key)
            chash = encipher(key, self.h.iv, hashlib.sha1(key).digest())[:32]
            inner = comp(conf) + comp(chash)
            fields += field(5, b"\x00\x01\x80" + len(inner).to_bytes(2, "big") + inner)
            self.session_key = key
            method = 1
        elif kind == "auth":
            self.challenge = os.urandom(20)
            enc = rsa_encrypt(self.client_key, self.challenge)
            inner = comp(struct.pack(">I", 1)) + comp(b"\0\0") + comp(enc)
            fields += field(6, b"\x00\x01\x80" + len(inner).to_bytes(2, "big") + inner)
            method = 2
        fields += field(8, NDMS.encode() + b"\x00\x07\x01\x02\x00\x00\x02\x01"
                        + bytes((self.a.ft_version & 0xFF,)))
        pdu = bytearray(head + fields)
        if method:
            pdu += field(9, bytes((method,)) + bytes(20))
            d = hashlib.sha1(pdu).digest() if method == 1 else \
                hmac.new(self.challenge, bytes(pdu), hashlib.sha1).digest()
            pdu[-20:] = d
        self.queue_pdu(bytes(pdu), {"security": kind})
        self.flush()
        if kind == "keyconf":
            self.enc = True
            self.log(event="session_key", session_key=self.session_key.hex())
            if self.secret is None:
                self.log(event="note", what="keyconf without --hash-secret: integrity values not checked")
        if kind in ("pubkey", "auth"):
            got = self.expect((P.S_READY, P.S_DISCONNECT), "waiting for S_READY")
            if got is None:
                raise Closed("the client closed before S_READY")
            if got[0] == P.S_DISCONNECT:
                raise Closed("S_DISCONNECT instead of S_READY")
            self.check_sry(got[1], kind, method)
        return True

    def check_sry(self, pdu, kind, method):
        fields = parse_fields(pdu, 4)
        tags = [t for t, _, _ in fields]
        want = [5, 9] if kind == "pubkey" else [9]
        if tags != want:
            raise Fault("S_READY fields %s, expected %s" % (tags, want))
        if kind == "pubkey":
            _, o5, n5 = fields[0]
            comps, end = parse_components(pdu[o5:o5 + n5], 2)
            enc_key, enc_secret = comps
            inner = int.from_bytes(pdu[o5 + 3:o5 + 5], "big")
            if end != n5 or inner != len(enc_key) + 37 or len(enc_key) != len(self.h.modulus) \
                    or len(enc_secret) != 33 or enc_secret[-1] != 0x04:
                raise Fault("S_READY key field: key %d bytes, secret %d bytes" % (len(enc_key), len(enc_secret)))
            try:
                key = rsa_decrypt(self.h.key, enc_key)
            except ValueError:
                raise Fault("S_READY session key does not decipher")
            if len(key) != len(self.h.modulus) // 8:
                raise Fault("S_READY session key of %d bytes" % len(key))
            secret = decipher(key, self.h.iv, enc_secret)
            if secret is None or len(secret) != 20:
                raise Fault("S_READY hash secret does not decipher")
            if self.secret is not None and secret != self.secret:
                raise Fault("S_READY hash secret differs from --hash-secret", REASON_INTEGRITY)
            self.secret = secret
            self.session_key = key
            self.enc = True
            self.log(event="session_key", session_key=key.hex())
        _, o9, n9 = fields[-1]
        if n9 != 21 or o9 + n9 != len(pdu):
            raise Fault("S_READY integrity field of %d bytes" % n9)
        sent_method = pdu[o9]
        if sent_method != method:
            raise Fault("S_READY integrity method %d, expected %d" % (sent_method, method))
        zeroed = bytearray(pdu)
        zeroed[o9] = method
        zeroed[o9 + 1:o9 + 21] = bytes(20)
        want_d = hashlib.sha1(zeroed).digest() if method == 1 else \
            hmac.new(self.challenge, bytes(zeroed), hashlib.sha1).digest()
        if want_d != pdu[o9 + 1:o9 + 21]:
            raise Fault("S_READY integrity value differs", REASON_INTEGRITY)

    # ------------------------------------------------------------ requests

    def serve(self):
        while True:
            got = self.expect((P.S_OPEN, P.S_DISCONNECT, P.S_ABORT), "session established")
            if got is None:
                self.log(event="note", what="the client closed without S_DISCONNECT")
                return
            code, pdu = got
            if code == P.S_DISCONNECT:
                return
            if code == P.S_ABORT:
                self.send(P.S_ABORT_ACK)
                continue
            if not self.request(pdu):
                return

    def open_elements(self, pdu):
        base = P.SOP_HEADER + (P.INTEGRITY_LEN if self.version == 2 else 0)
        if len(pdu) < base + 3:
            raise Fault("S_OPEN of %d bytes" % len(pdu))
        flags = pdu[1]
        if flags & ~0x39 or not flags & 0x08:
            raise Fault("S_OPEN flags 0x%02X" % flags)
        if bool(flags & 0x30) != self.enc or (flags & 0x30) not in (0, 0x30):
            raise Fault("S_OPEN flags 0x%02X in a session %s enciphered" % (flags, "" if self.enc else "not"))
        name_bytes = NDMS.encode() if self.version == 2 else asc_to_ebc(NDMS)
        if pdu[4:12] != name_bytes or pdu[12:20] != name_bytes:
            raise Fault("S_OPEN name fields %s" % pdu[4:20].hex())
        part = pdu[base:]
        if self.enc:
            plain = decipher(self.session_key, self.h.iv, part)
            if plain is None:
                raise Fault("S_OPEN element part does not decipher")
            if self.secret is not None:
                d = integrity(pdu[:24], self.secret, plain)
                if d != pdu[24:44]:
                    raise Fault("S_OPEN integrity value differs", REASON_INTEGRITY)
            part = plain
        elif self.version == 2 and pdu[24:44] != bytes(20):
            raise Fault("S_OPEN integrity field not zero in a session not enciphered")
        return flags, part

    def request(self, pdu):
        """One S_OPEN: False when the connection is to end."""
        flags, part = self.open_elements(pdu)
        wrapped = el.decode_wrapped(part)
        problems = el.collect_anomalies(wrapped)
        if len(wrapped) != 1 or wrapped[0].get("wrapper") not in (1, 3, 11):
            problems.append("element part of %d wrappers, first %s" % (len(wrapped), wrapped[0].get("wrapper") if wrapped else None))
        if problems:
            raise Fault("S_OPEN elements: " + "; ".join(problems))
        w = wrapped[0]
        groups = w["children"]
        flat = el.flatten(groups)
        send = bool(flags & 0x01)
        kind = {1: "write" if send else "fetch", 3: "attributes", 11: "listing"}[w["wrapper"]]
        self.log(event="request", kind=kind, elements=mask_passwords(flat))
        if send and w["wrapper"] != 1:
            raise Fault("S_OPEN send flag with wrapper %d" % w["wrapper"])
        if (w["wrapper"] == 11 and not self.listing_session) or (w["wrapper"] == 1 and self.listing_session):
            raise Fault("S_OPEN with wrapper %d in a session whose S_CONNECT %s a listing"
                        % (w["wrapper"], "announced" if self.listing_session else "did not announce"))
        vfd = (first(groups, "VFD") or {}).get("children", [])
        fhd = (first(groups, "FHD") or {}).get("children", [])
        uad = (first(groups, "UAD") or {}).get("children", [])
        ftd = (first(groups, "FTD") or {}).get("children", [])
        if first(groups, "PFD") is None:
            raise Fault("S_OPEN without PFD")
        if send != (first(fhd, "FHD_write_mode") is not None):
            raise Fault("S_OPEN %s FHD_write_mode" % ("send without" if send else "fetch with"))
        offer = first(ftd, "FTD_tu_max_size")
        if kind in ("fetch", "write") and offer is None:
            raise Fault("S_OPEN without FTD_tu_max_size")
        if offer is not None:
            self.tu = self.a.tu_max if self.a.tu_max is not None else offer.get("value", 0)
            if self.a.tu_max is None and self.a.ft_version <= 8:
                self.tu = min(self.tu, 0xFFFF)   # two bytes below version 9
        elif self.tu <= 0:
            self.tu = self.a.tu_max if self.a.tu_max is not None else ATTRIBUTES_TU
        req = {"kind": kind, "vfd": vfd, "fhd": fhd, "wrapper": w["wrapper"]}

        if self.h.take_fault("bad-state"):
            self.send(P.S_CLOSE_ACK)
            return self.after_reply(req, failed=True)
        if self.a.user is not None or self.a.password is not None:
            uid = text_of(uad, "UAD_user_id").strip()
            pw = text_of(uad, "UAD_user_password")
            if (self.a.user is not None and uid.upper() != self.a.user.upper()) or \
                    (self.a.password is not None and pw != self.a.password):
                self.log(event="refused", what="logon")
                return self.demand(LOGON_REFUSED)
        try:
            if kind == "listing":
                return self.listing(req)
            return self.file_request(req)
        except HostError as e:
            self.log(event="refused", what=str(e))
            return self.demand(e.code)

    def demand(self, code):
        """S_ABORT_DEMAND for a refused request; the client answers S_ABORT."""
        self.send(P.S_ABORT_DEMAND, 0, code.to_bytes(2, "big"), diag="0x%04X" % code)
        got = self.expect((P.S_ABORT, P.S_DISCONNECT), "after S_ABORT_DEMAND")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        self.send(P.S_ABORT_ACK)
        return True

    def file_password_ok(self, kind, vfd):
        want = self.a.file_password
        if want is None:
            return True
        names = {"fetch": ("VFD_read_password",),
                 "write": ("VFD_extend_password", "VFD_update_password"),
                 "attributes": ("VFD_management_password", "VFD_read_password"),
                 "listing": ("VFD_management_password",)}[kind]
        return any(text_of(vfd, n) == want for n in names)

    def target(self, req):
        vfd = req["vfd"]
        fid = text_of(vfd, "VFD_file_id")
        group = text_of(vfd, "VFD_file_group_id")
        if not fid:
            raise Fault("S_OPEN without VFD_file_id")
        if group:
            return self.h.store.element_path(group, text_of(vfd, "VFD_file_content_class"), fid), fid
        if not self.a.unix and "/" in fid:
            return self.h.store.element_text_path(fid), fid
        return self.h.store.plain_path(fid), fid

    @staticmethod
    def element_names(vfd, name):
        """The library, type and version of a library element, as the request named them."""
        out = []
        for n in ("VFD_file_group_id", "VFD_file_content_class", "VFD_file_version"):
            v = text_of(vfd, n)
            if v:
                out.append(leaf(n, value=v))
        if not text_of(vfd, "VFD_file_version") and name.endswith(")") and "(" in name:
            v = name[name.rindex("(") + 1:-1]
            if v:
                out.append(leaf("VFD_file_version", value=v))
        return out

    def reply(self, wrapper, specs):
        plain = el.element(wrapper, el.encode_spec(specs, el.TOP, self.a.ft_version))
        head = bytes((P.S_OPEN_REPLY, 0x30 if self.enc else 0)) + self.next_seq()
        if self.version == 1:
            body = head + plain
        elif self.enc:
            d = integrity(head, self.secret or bytes(20), plain)
            body = head + d + encipher(self.session_key, self.h.iv, plain)
        else:
            body = head + bytes(20) + plain
        self.queue_pdu(body)
        self.flush()

    def common_groups(self):
        ftv = self.a.ft_version
        return [
            {"name": "PFD", "children": [leaf("PFD_version", value=ftv),
                                         leaf("PFD_element_subset", hex="0100"),
                                         leaf("PFD_parameter_subset", hex="05d7")]},
            {"name": "FTD", "children": [leaf("FTD_tu_max_size", value=self.tu),
                                         leaf("FTD_system_type", value=12)]},
        ]

    def vfd_for(self, path, name, attrs, directory=False, listing=False):
        """VFD children describing a file (or a directory entry)."""
        st = os.stat(path)
        ftv = self.a.ft_version
        ch = []
        if directory:
            ch.append(leaf("VFD_file_directory_id", value=name))
        elif name:
            ch.append(leaf("VFD_file_id", value=name))
        ch.append(leaf("VFD_owner_id", value=(self.a.user or "HOST")[:8]))
        ch.append(leaf("VFD_creation_date", hex=host_date(st.st_mtime, ftv > 8).hex()))
        ch.append(leaf("VFD_access_mode", hex="07"))
        ch.append(leaf("VFD_existing_passwords", hex="03" if self.a.file_password else "00"))
        if ftv >= 10 and not directory:
            ch.append(leaf("VFD_ccs_name", value=attrs["ccs"][:8]))
        size = 0 if directory else st.st_size
        ch.append({"name": "VFD_structure_unit_1", "children": [
            leaf("VFD3_level_number", value=1),
            leaf("VFD3_size", hex=struct.pack(">BBI", 4, 2, size & 0xFFFFFFFF).hex()),
            leaf("VFD3_addr_method", hex="0100"),
            leaf("VFD3_data_type", hex="0100")]})
        if not directory:
            form = {"F": 4, "V": 2, "U": 1}.get(attrs["recfm"], 2)
            rsize = attrs["lrecl"] if attrs["recfm"] == "F" else (attrs["lrecl"] or 0)
            ch.append({"name": "VFD_structure_unit_2", "children": [
                leaf("VFD3_level_number", value=2),
                leaf("VFD3_size", hex=struct.pack(">BBI", form, 2, rsize).hex()),
                leaf("VFD3_addr_method", hex="0201"),
                leaf("VFD3_data_type", hex=bytes((8, data_type(attrs["ccs"], ftv))).hex())]})
        return ch

    def file_request(self, req):
        kind = req["kind"]
        path, name = self.target(req)
        if not self.file_password_ok(kind, req["vfd"]):
            self.log(event="refused", what="file password")
            specs = self.common_groups() + [{"name": "DDD", "children": [
                leaf("DDD_protocol_diagnose", hex="%04x" % PASSWORD_AGAIN)]}]
            self.reply(req["wrapper"], specs)
            return self.after_reply(req, failed=True)
        if kind == "write":
            return self.write(req, path, name)
        if path is None or not os.path.isfile(path):
            raise HostError(FILE_MISSING, "no file %r" % name)
        attrs = FileStore.attrs(path, self.a.unix)
        specs = self.common_groups() + [{"name": "VFD", "children": self.vfd_for(path, name, attrs)
                                         + self.element_names(req["vfd"], name)}]
        self.reply(req["wrapper"], specs)
        if kind == "attributes":
            return self.after_reply(req, failed=False)
        got = self.expect((P.S_OPEN_ACCEPT, P.S_ABORT, P.S_DISCONNECT), "after S_OPEN_REPLY")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        if got[0] == P.S_ABORT:
            self.send(P.S_ABORT_ACK)
            return True
        try:
            self.send_units(self.file_units(path, attrs), os.path.getsize(path), fetch=True)
        except ClientAbort:
            return True
        except HostError as e:
            self.log(event="refused", what=str(e))
            return self.demand(e.code)
        return self.close_demand()

    def check_tu(self):
        if self.tu < 16 or self.tu > 0x7FFFFFFF:
            raise HostError(TRANSFER_ABORTED, "transfer unit of %d bytes" % self.tu)

    def after_reply(self, req, failed):
        """After an S_OPEN_REPLY that ends the request (attributes, a refusal)
        or a deliberately wrong answer: S_ABORT or S_DISCONNECT follows."""
        got = self.expect((P.S_ABORT, P.S_DISCONNECT), "after a refused S_OPEN" if failed
                          else "after the reply to an attributes request")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        if len(got[1]) >= 6:
            self.log(event="abort", reason=int.from_bytes(got[1][4:6], "big"))
        self.send(P.S_ABORT_ACK)
        return True

    def close_demand(self):
        self.send(P.S_CLOSE_DEMAND)
        got = self.expect((P.S_CLOSE, P.S_ABORT, P.S_DISCONNECT), "after S_CLOSE_DEMAND")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        self.send(P.S_CLOSE_ACK if got[0] == P.S_CLOSE else P.S_ABORT_ACK)
        return True

    # ------------------------------------------------------------ fetch

    def file_units(self, path, attrs):
        """Transfer units of a file, streamed."""
        self.check_tu()
        conv = translates(attrs["ccs"], self.a.unix, self.a.ft_version, attrs["binary"])
        recfm = attrs["recfm"]
        if recfm == "F":
            return self.fixed_units(path, attrs["lrecl"], conv, attrs["binary"])
        if recfm == "U":
            return self.undefined_units(path, conv)
        if attrs["binary"]:
            return self.pack(self.binary_records(path))
        return self.pack(self.text_records(path, conv))

    def read_chunks(self, path):
        with open(path, "rb") as f:
            while True:
                chunk = f.read(READ_CHUNK)
                if not chunk:
                    return
                yield chunk

    def lines(self, path):
        tail = b""
        for chunk in self.read_chunks(path):
            parts = (tail + chunk).split(b"\n")
            tail = parts.pop()
            yield parts
        if tail:
            yield [tail]

    def text_records(self, path, conv):
        pack = struct.Struct(">IH").pack
        for lines in self.lines(path):
            if conv:
                yield [pack(len(x) + 6, 0) + x.translate(A2E) for x in lines]
            else:
                yield [pack(len(x) + 6, 0) + x for x in lines]

    def binary_records(self, path):
        pack = struct.Struct(">IH").pack
        buf = b""
        for chunk in self.read_chunks(path):
            buf += chunk
            recs = []
            pos = 0
            while pos + 4 <= len(buf):
                n = int.from_bytes(buf[pos:pos + 4], "big")
                if n < 4:
                    raise HostError(STRUCTURE_ERROR, "record length %d in %s" % (n, path))
                if pos + n > len(buf):
                    break
                recs.append(pack(n + 2, 0) + buf[pos + 4:pos + n])
                pos += n
            buf = buf[pos:]
            yield recs
        if buf:
            raise HostError(STRUCTURE_ERROR, "cut record at the end of %s" % path)

    def pack(self, batches):
        """Whole records into units of at most the unit size."""
        tu = self.tu
        unit = []
        size = 0
        for recs in batches:
            for r in recs:
                n = len(r)
                if n > tu:
                    raise HostError(STRUCTURE_ERROR, "record of %d bytes, the unit holds %d" % (n, tu))
                if size + n > tu:
                    yield b"".join(unit)
                    unit = []
                    size = 0
                unit.append(r)
                size += n
        if unit:
            yield b"".join(unit)

    def fixed_units(self, path, lrecl, conv, binary):
        per = self.tu // lrecl
        if per < 1:
            raise HostError(STRUCTURE_ERROR, "record of %d bytes, the unit holds %d" % (lrecl, self.tu))
        if binary:
            step = per * lrecl
            buf = b""
            for chunk in self.read_chunks(path):
                buf += chunk
                cut = len(buf) - len(buf) % step
                for i in range(0, cut, step):
                    yield buf[i:i + step]
                buf = buf[cut:]
            if buf:
                yield buf
            return
        recs = []
        for lines in self.lines(path):
            for x in lines:
                if len(x) <= lrecl:
                    recs.append(x.ljust(lrecl))
                else:
                    recs.extend(x[i:i + lrecl].ljust(lrecl) for i in range(0, len(x), lrecl))
                if len(recs) >= per:
                    data = b"".join(recs[:per])
                    del recs[:per]
                    yield data.translate(A2E) if conv else data
        while recs:
            data = b"".join(recs[:per])
            del recs[:per]
            yield data.translate(A2E) if conv else data

    def undefined_units(self, path, conv):
        with open(path, "rb") as f:
            data = f.read()
        if conv:
            data = data.translate(A2E)
        for i in range(0, len(data), self.tu):
            yield data[i:i + self.tu]

    def send_units(self, units, total, fetch=False):
        enc = self.enc
        cap = max(self.ele, 64) - (24 + 17 if enc else 4)
        if enc:
            cap -= cap % 16
        close_after = max(1, total // 2) if fetch and self.h.take_fault("close-mid-read") else None
        spoil = fetch and enc and self.h.take_fault("bad-hash")
        sent = 0
        for unit in units:
            n = len(unit)
            pos = 0
            first_pdu = True
            while True:
                if close_after is not None and sent >= close_after:
                    self.flush()
                    self.log(event="fault_close", sent=sent)
                    raise Closed("closed in the middle of a fetch (--fault close-mid-read)")
                piece = unit[pos:pos + cap]
                pos += len(piece)
                more = pos < n
                code = P.S_DATA if first_pdu else P.S_DATA_FRAGMENT
                head = bytes((code, (0x04 if more else 0) | (0x30 if enc else 0))) + self.next_seq()
                if enc:
                    d = integrity(head, self.secret or bytes(20), piece)
                    if spoil:
                        d = bytes((d[0] ^ 0xFF,)) + d[1:]
                        spoil = False
                        self.log(event="fault_bad_hash")
                    self.queue_pdu(head + d + encipher(self.session_key, self.h.iv, piece))
                else:
                    self.queue_pdu(head + piece)
                sent += len(piece)
                first_pdu = False
                if not more:
                    break
            if self.inbuf:
                self.incoming_while_sending()
        self.flush()
        if close_after is not None:
            self.log(event="fault_close", sent=sent)
            raise Closed("closed before the end of a fetch (--fault close-mid-read)")
        self.incoming_while_sending()

    def incoming_while_sending(self):
        if not self.inbuf and not self.eof:
            return
        got = self.recv_pdu(wait=False)
        if got is None:
            if self.eof:
                raise Closed("the client closed during a fetch")
            return
        if got[0] == P.S_ABORT:
            self.out.clear()
            self.send(P.S_ABORT_ACK)
            raise ClientAbort()
        if got[0] == P.S_DISCONNECT:
            raise Closed("S_DISCONNECT during a fetch")
        if got[0] != P.S_ALIVE:
            raise Fault("%s while the host sends data" % P.name(got[0]))

    # ------------------------------------------------------------ write

    def write(self, req, path, name):
        if path is None:
            raise HostError(FILE_MISSING, "no place for %r" % name)
        old = FileStore.attrs(path, self.a.unix)
        vfd = req["vfd"]
        units = units_of(vfd)
        u2 = units.get(2, {})
        size = u2.get("size", b"")
        if len(size) < 6:
            raise Fault("S_OPEN to send without the size of structure unit 2")
        recfm = {4: "F", 2: "V", 1: "U"}.get(size[0])
        if recfm is None:
            raise Fault("S_OPEN to send with record form %d" % size[0])
        value = int.from_bytes(size[2:6], "big")
        ccs = text_of(vfd, "VFD_ccs_name").strip()
        attrs = {"recfm": recfm, "lrecl": value, "ccs": ccs or old["ccs"], "binary": old["binary"]}
        if recfm == "F" and value <= 0:
            raise Fault("S_OPEN to send fixed records of %d bytes" % value)
        ch = [leaf("VFD_file_id", value=name)] + self.element_names(vfd, name)
        if ccs and self.a.ft_version >= 10:
            ch.append(leaf("VFD_ccs_name", value=ccs))
        ch.append({"name": "VFD_structure_unit_2", "children": [
            leaf("VFD3_level_number", value=2), leaf("VFD3_size", hex=size[:6].hex()),
            leaf("VFD3_addr_method", hex="0201"),
            leaf("VFD3_data_type", hex=(u2.get("data_type") or b"\x08\x01").hex())]})
        self.reply(1, self.common_groups() + [{"name": "VFD", "children": ch}])
        got = self.expect((P.S_OPEN_ACCEPT, P.S_ABORT, P.S_DISCONNECT), "after S_OPEN_REPLY")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        if got[0] == P.S_ABORT:
            self.send(P.S_ABORT_ACK)
            return True
        conv = translates(attrs["ccs"], self.a.unix, self.a.ft_version, attrs["binary"])
        writer = Writer(path, attrs, conv)
        try:
            return self.receive_units(writer)
        finally:
            writer.discard()

    def receive_units(self, writer):
        enc = self.enc
        cap = max(self.ele, 64) - (24 if enc else 4)
        unit = []
        usize = 0
        stall = self.h.take_fault("stall-mid-write")
        while True:
            got = self.expect((P.S_DATA, P.S_DATA_FRAGMENT, P.S_CLOSE, P.S_ABORT, P.S_DISCONNECT),
                              "data phase of a write")
            if got is None:
                raise Closed("the client closed during a write")
            code, pdu = got
            if code == P.S_DISCONNECT:
                return False
            if code == P.S_ABORT:
                self.send(P.S_ABORT_ACK)
                return True
            if code == P.S_CLOSE:
                if unit:
                    raise Fault("S_CLOSE inside a transfer unit")
                writer.finish()
                self.log(event="written", path=writer.path, records=writer.records, bytes=writer.bytes)
                self.send(P.S_CLOSE_ACK)
                return True
            if (code == P.S_DATA) == bool(unit):
                raise Fault("%s where %s is due" % (P.name(code), "S_DATA_FRAGMENT" if unit else "S_DATA"))
            flags = pdu[1]
            if flags & ~0x34 or bool(flags & 0x30) != enc:
                raise Fault("data PDU flags 0x%02X" % flags)
            if enc:
                if len(pdu) < 25:
                    raise Fault("enciphered data PDU of %d bytes" % len(pdu))
                data = decipher(self.session_key, self.h.iv, pdu[24:])
                if data is None:
                    raise Fault("data PDU does not decipher")
                if self.secret is not None and integrity(pdu[:4], self.secret, data) != pdu[4:24]:
                    raise Fault("data PDU integrity value differs")
            else:
                data = pdu[4:]
            if len(data) > cap:
                raise Fault("data PDU with %d bytes of data, at most %d" % (len(data), cap))
            unit.append(data)
            usize += len(data)
            if usize > self.tu:
                raise Fault("transfer unit of more than %d bytes" % self.tu)
            if stall:
                self.stall()
            if not flags & 0x04:
                whole = unit[0] if len(unit) == 1 else b"".join(unit)
                unit = []
                usize = 0
                try:
                    writer.feed(whole)
                except ValueError as e:
                    raise Fault("transfer unit: %s" % e)

    def stall(self):
        """Reads nothing more; waits until the client closes (bounded)."""
        self.log(event="fault_stall")
        p = select.poll()
        p.register(self.sock, getattr(select, "POLLRDHUP", 0x2000) | select.POLLHUP | select.POLLERR)
        deadline = time.monotonic() + self.a.stall_seconds
        while time.monotonic() < deadline:
            if p.poll(200):
                break
        raise Closed("stalled in the middle of a write (--fault stall-mid-write)")

    # ------------------------------------------------------------ listing

    def listing(self, req):
        vfd = req["vfd"]
        did = text_of(vfd, "VFD_file_directory_id")
        if not self.file_password_ok("listing", vfd):
            specs = self.common_groups() + [{"name": "DDD", "children": [
                leaf("DDD_protocol_diagnose", hex="%04x" % PASSWORD_AGAIN)]}]
            self.reply(req["wrapper"], specs)
            return self.after_reply(req, failed=True)
        listed, entries = self.entries(did)
        if entries is None:
            raise HostError(FILE_MISSING, "no directory %r" % did)
        ch = [leaf("VFD_file_id", value=listed)] if listed else []
        self.reply(req["wrapper"], self.common_groups() + [{"name": "VFD", "children": ch}])
        got = self.expect((P.S_OPEN_ACCEPT, P.S_ABORT, P.S_DISCONNECT), "after S_OPEN_REPLY")
        if got is None or got[0] == P.S_DISCONNECT:
            return False
        if got[0] == P.S_ABORT:
            self.send(P.S_ABORT_ACK)
            return True
        pack = struct.Struct(">IH").pack
        recs = []
        for path, name, is_dir in entries:
            attrs = FileStore.attrs(path, self.a.unix) if not is_dir else None
            groups = el.encode_spec([{"name": "VFD", "children": self.vfd_for(
                path, name, attrs, directory=is_dir, listing=True)}], el.TOP, self.a.ft_version)
            recs.append(pack(len(groups) + 6, 0) + groups)
        try:
            self.check_tu()
            self.send_units(self.pack([recs]), sum(len(r) for r in recs))
        except ClientAbort:
            return True
        except HostError as e:
            self.log(event="refused", what=str(e))
            return self.demand(e.code)
        return self.close_demand()

    def entries(self, did):
        """(listed name, [(path, entry name, is directory)]) or (None, None)."""
        st = self.h.store
        if self.a.unix:
            if did.endswith("/") or not did:
                d = st.inside(did) if did.strip("/") else st.root
                listed, prefix = did, ""
            else:
                head, _, prefix = did.rpartition("/")
                d = st.inside(head) if head.strip("/") else st.root
                listed = head + "/" if head else ""
            if d is None or not os.path.isdir(d):
                return None, None
            out = []
            for e in sorted(os.listdir(d)):
                if e.endswith(".attr") or not e.startswith(prefix):
                    continue
                p = os.path.join(d, e)
                out.append((p, e, os.path.isdir(p)))
            return listed, out
        plain = st.bs2_plain(did)
        if "/" in plain:
            parts = plain.split("/")
            lib, typ = parts[0], parts[1]
            elem = parts[2].split("(")[0] if len(parts) > 2 else ""
            d = st.inside(lib + "/" + (typ or "S"))
            if d is None or not os.path.isdir(d):
                return None, None
            out = [(os.path.join(d, e), e, False) for e in sorted(os.listdir(d))
                   if not e.endswith(".attr") and os.path.isfile(os.path.join(d, e))
                   and (not elem or e == elem)]
            return "/".join((lib, typ)), out
        d = st.inside(plain)
        if d is not None and os.path.isdir(d):
            out = [(os.path.join(d, e), e, True) for e in sorted(os.listdir(d))
                   if os.path.isdir(os.path.join(d, e))]
            return plain, out
        out = []
        for e in sorted(os.listdir(st.root)):
            p = os.path.join(st.root, e)
            if e.endswith(".attr") or e.startswith(".") or not os.path.isfile(p) or not e.startswith(plain):
                continue
            out.append((p, e[len(plain):] if plain.endswith(".") else e, False))
        return (did if plain.endswith(".") else ""), out


class Writer:
    """Collects a written file in a temporary file and puts it in place at S_CLOSE."""

    def __init__(self, path, attrs, conv):
        self.path = path
        self.attrs = attrs
        self.conv = conv
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.tmp = "%s.%d.part" % (path, os.getpid())
        self.f = open(self.tmp, "wb")
        self.rest = b""
        self.records = 0
        self.bytes = 0
        self.unpack = struct.Struct(">I").unpack_from

    def feed(self, unit):
        recfm = self.attrs["recfm"]
        binary = self.attrs["binary"]
        if recfm == "U":
            self.records += 1
            self.put(unit.translate(E2A) if self.conv else unit)
            return
        if recfm == "F":
            lrecl = self.attrs["lrecl"]
            data = self.rest + unit
            cut = len(data) - len(data) % lrecl
            self.rest = data[cut:]
            self.records += cut // lrecl
            if binary:
                self.put(data[:cut])
            else:
                block = data[:cut]
                if self.conv:
                    block = block.translate(E2A)
                self.put(b"".join(block[i:i + lrecl] + b"\n" for i in range(0, cut, lrecl)))
            return
        recs = []
        pos = 0
        n = len(unit)
        unpack = self.unpack
        while pos < n:
            if pos + 6 > n:
                raise ValueError("record header cut at byte %d" % pos)
            ln = unpack(unit, pos)[0]
            if ln < 6 or pos + ln > n or unit[pos + 4] or unit[pos + 5]:
                raise ValueError("record at byte %d: length %d, bytes 4-5 %s"
                                 % (pos, ln, unit[pos + 4:pos + 6].hex()))
            recs.append(unit[pos + 6:pos + ln])
            pos += ln
        self.records += len(recs)
        if binary:
            pack = struct.Struct(">I").pack
            self.put(b"".join(pack(len(r) + 4) + r for r in recs))
        elif self.conv:
            self.put((b"\x15".join(recs) + b"\x15").translate(E2A))
        else:
            self.put(b"\n".join(recs) + b"\n")

    def put(self, data):
        self.bytes += len(data)
        self.f.write(data)

    def finish(self):
        if self.rest:
            self.records += 1
            tail = self.rest
            if self.attrs["binary"]:
                self.put(tail)
            else:
                self.put((tail.translate(E2A) if self.conv else tail) + b"\n")
        self.f.close()
        os.replace(self.tmp, self.path)
        side = {"recfm": self.attrs["recfm"], "lrecl": self.attrs["lrecl"], "ccs": self.attrs["ccs"],
                "binary": bool(self.attrs["binary"])}
        with open(self.path + ".attr.part", "w", encoding="utf-8") as f:
            json.dump(side, f)
        os.replace(self.path + ".attr.part", self.path + ".attr")
        self.tmp = None

    def discard(self):
        if self.tmp:
            try:
                self.f.close()
                os.unlink(self.tmp)
            except OSError:
                pass
            self.tmp = None


# ---------------------------------------------------------------- main

def write_port_file(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)


def parse_args(argv):
    ap = argparse.ArgumentParser(description="openFT host peer")
    ap.add_argument("--root", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--unix", action="store_true")
    ap.add_argument("--version", type=int, choices=(1, 2), default=2)
    ap.add_argument("--reject-v2", type=int, choices=(0, 1, 2), default=0)
    ap.add_argument("--security", choices=("none", "pubkey", "keyconf", "auth"), default="pubkey")
    ap.add_argument("--hash-secret")
    ap.add_argument("--init-vector")
    ap.add_argument("--ft-version", type=int, default=11)
    ap.add_argument("--ele-max", type=int, default=2048)
    ap.add_argument("--tu-max", type=int)
    ap.add_argument("--tpdu-max", type=int)
    ap.add_argument("--user")
    ap.add_argument("--password")
    ap.add_argument("--file-password")
    ap.add_argument("--fault", choices=("stall-mid-write", "close-mid-read", "bad-hash", "bad-state"))
    ap.add_argument("--log")
    ap.add_argument("--host-key")
    ap.add_argument("--connections", type=int)
    ap.add_argument("--hang-seconds", type=float, default=120.0)
    ap.add_argument("--stall-seconds", type=float, default=60.0)
    a = ap.parse_args(argv)
    for name, n in (("--hash-secret", 40), ("--init-vector", 32)):
        v = getattr(a, name[2:].replace("-", "_"))
        if v is not None:
            try:
                ok = len(bytes.fromhex(v)) * 2 == n
            except ValueError:
                ok = False
            if not ok:
                ap.error("%s takes %d hexadecimal digits" % (name, n))
    if a.tpdu_max is not None:
        try:
            tp.tpdu_code(a.tpdu_max)
        except ValueError:
            ap.error("--tpdu-max takes 128, 256, 512, 1024, 2048, 4096 or 8192")
    if not 0 <= a.ele_max <= 0xFFFF:
        ap.error("--ele-max takes 0 to 65535")
    if not os.path.isdir(a.root):
        ap.error("--root %s is no directory" % a.root)
    return a


def main(argv=None):
    a = parse_args(argv)
    log = Log(a.log)
    host = Host(a, log)
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(4)
    port = srv.getsockname()[1]
    log.write(event="listen", port=port)
    write_port_file(a.port_file, port)
    served = 0
    faults = 0
    try:
        while a.connections is None or served < a.connections:
            conn, addr = srv.accept()
            served += 1
            log.write(event="accept", conn=served, client="%s:%d" % addr)
            s = Session(host, conn, served)
            s.run()
            faults += s.faults
    except KeyboardInterrupt:
        pass
    finally:
        srv.close()
    log.write(event="exit", connections=served, faults=faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
