"""Transport layer of the openFT test peer: RFC 1006 framing (TPKT) around
ISO 8073 class-0 transport packets (CR, CC, DR, DT, ER).

Every packet is a TPKT frame: version 3, a reserved zero byte, the 16-bit
big-endian length of the whole frame, then the transport packet: its length
indicator (header bytes after itself), the packet code and the header, then
user data. A session PDU travels in DT packets; the last packet of a PDU has the
end-of-PDU bit (0x80 in the third DT header byte).

Frames from the client are parsed with every length checked against the bytes
that are there; a bad frame gives MalformedFrame with a reason, never an
exception escaping from the reader.
"""

import socket
import time

from openft_codes import ebc_field, ebc_text

TPKT_VERSION = 3
TPKT_HEADER = 4
DT_HEADER = 3          # length indicator, code, end-of-PDU byte
PACKET_OVERHEAD = TPKT_HEADER + DT_HEADER
MAX_FRAME = 0xFFFF

CODE_CR = 0xE0
CODE_CC = 0xD0
CODE_DR = 0x80
CODE_DT = 0xF0
CODE_ER = 0x70

EOT = 0x80

PARAM_TPDU_SIZE = 0xC0
PARAM_CALLING_TSAP = 0xC1
PARAM_CALLED_TSAP = 0xC2
PARAM_INVALID_TPDU = 0xC1   # in an ER packet

# ISO 8073 size codes, also accepted shifted into the high nibble.
_SIZE_OF_CODE = {0x07: 128, 0x08: 256, 0x09: 512, 0x0A: 1024, 0x0B: 2048, 0x0C: 4096,
                 0x0D: 8192}
DEFAULT_TPDU_SIZE = 1024


def tpdu_size(code):
    """Bytes of a TPDU size code (0x07..0x0D or 0x70..0xD0); 0 for any other code."""
    if code in _SIZE_OF_CODE:
        return _SIZE_OF_CODE[code]
    if code & 0x0F == 0 and (code >> 4) in _SIZE_OF_CODE:
        return _SIZE_OF_CODE[code >> 4]
    return 0


def tpdu_code(size):
    """ISO 8073 code of a packet size; ValueError for a size that has none."""
    for code, n in _SIZE_OF_CODE.items():
        if n == size:
            return code
    raise ValueError("no TPDU size code for %d bytes" % size)


class MalformedFrame(Exception):
    """A frame that breaks the framing or the packet layout."""

    def __init__(self, reason, raw=b"", fatal=False):
        super().__init__(reason)
        self.reason = reason
        self.raw = raw
        # fatal: the frame boundary is lost, nothing after it can be read.
        self.fatal = fatal


# ---------------------------------------------------------------- building

def tpkt(packet):
    """A transport packet in its TPKT frame."""
    total = TPKT_HEADER + len(packet)
    if total > MAX_FRAME:
        raise ValueError("frame of %d bytes exceeds the 16-bit length" % total)
    return bytes((TPKT_VERSION, 0)) + total.to_bytes(2, "big") + bytes(packet)


def _params(params):
    out = bytearray()
    for code, value in params:
        value = bytes(value)
        out += bytes((code, len(value))) + value
    return bytes(out)


def _connection_packet(code, dst_ref, src_ref, klass, params, user_data):
    header = bytes((code,)) + dst_ref.to_bytes(2, "big") + src_ref.to_bytes(2, "big") \
        + bytes((klass,)) + _params(params)
    return tpkt(bytes((len(header),)) + header + bytes(user_data))


def build_cr(calling=b"", called=b"", tpdu=0x0A, src_ref=2, dst_ref=0, klass=0,
             params=None, user_data=b""):
    """Connection request. calling/called are text (EBCDIC, 8 bytes padded with
    blanks) or bytes as they are; params replaces the whole parameter list."""
    if params is None:
        params = [(PARAM_TPDU_SIZE, bytes((tpdu,)))]
        for code, sel in ((PARAM_CALLING_TSAP, calling), (PARAM_CALLED_TSAP, called)):
            params.append((code, ebc_field(sel, 8) if isinstance(sel, str) else sel))
    return _connection_packet(CODE_CR, dst_ref, src_ref, klass, params, user_data)


def build_cc(dst_ref=2, src_ref=1, klass=0, tpdu=0x0A, calling=None, called=None,
             params=None, user_data=b"\x80"):
    """Connection confirm: the TPDU size parameter first (tpdu None leaves it
    out), then the transport selectors when given, then the user data."""
    if params is None:
        params = []
        if tpdu is not None:
            params.append((PARAM_TPDU_SIZE, bytes((tpdu,))))
        if calling is not None:
            params.append((PARAM_CALLING_TSAP, bytes(calling)))
        if called is not None:
            params.append((PARAM_CALLED_TSAP, bytes(called)))
    return _connection_packet(CODE_CC, dst_ref, src_ref, klass, params, user_data)


def build_dr(dst_ref=2, src_ref=1, reason=0, params=(), user_data=b""):
    """Disconnect request (reason byte after the references)."""
    header = bytes((CODE_DR,)) + dst_ref.to_bytes(2, "big") + src_ref.to_bytes(2, "big") \
        + bytes((reason,)) + _params(params)
    return tpkt(bytes((len(header),)) + header + bytes(user_data))


def build_er(dst_ref=2, cause=0, invalid=None):
    """Error packet: reject cause, and the bad packet's header when given."""
    header = bytes((CODE_ER,)) + dst_ref.to_bytes(2, "big") + bytes((cause,))
    if invalid is not None:
        header += _params([(PARAM_INVALID_TPDU, bytes(invalid))])
    return tpkt(bytes((len(header),)) + header)


def build_dt(data, eot=True):
    """One data packet."""
    return tpkt(bytes((2, CODE_DT, EOT if eot else 0)) + bytes(data))


def split_sizes(total, fragment=None, max_data=None):
    """Data sizes of the packets one PDU of total bytes goes out in: fragment as
    a count (nearly equal pieces) or a list of sizes (any rest as one more
    piece), else pieces of at most max_data bytes. Always at least one piece."""
    if isinstance(fragment, list):
        sizes = [int(s) for s in fragment]
        if any(s < 0 for s in sizes) or sum(sizes) > total:
            raise ValueError("fragment sizes %r do not fit %d bytes" % (sizes, total))
        if sum(sizes) < total:
            sizes.append(total - sum(sizes))
        return sizes or [0]
    if fragment:
        n = max(1, min(int(fragment), total))
        base, extra = divmod(total, n)
        return [base + (1 if i < extra else 0) for i in range(n)]
    if max_data and max_data > 0 and total > max_data:
        sizes = [max_data] * (total // max_data)
        if total % max_data:
            sizes.append(total % max_data)
        return sizes
    return [total]


def fragment_pdu(pdu, fragment=None, max_data=None, last_eot=True):
    """The DT frames of one PDU; only the last carries the end-of-PDU bit."""
    sizes = split_sizes(len(pdu), fragment, max_data)
    frames, pos = [], 0
    for i, n in enumerate(sizes):
        last = i == len(sizes) - 1
        frames.append(build_dt(pdu[pos:pos + n], eot=last and last_eot))
        pos += n
    return frames


# ---------------------------------------------------------------- parsing

def _parse_params(raw, where):
    params, pos = [], 0
    while pos < len(raw):
        if pos + 2 > len(raw):
            raise MalformedFrame("parameter header cut at %s byte %d" % (where, pos))
        code, n = raw[pos], raw[pos + 1]
        if pos + 2 + n > len(raw):
            raise MalformedFrame("parameter 0x%02X of %d bytes runs past the %s header"
                                 % (code, n, where))
        params.append((code, raw[pos + 2:pos + 2 + n]))
        pos += 2 + n
    return params


def _selector(value):
    return {"text": ebc_text(value).rstrip(" "), "hex": value.hex()}


def parse_frame(frame):
    """Decodes one whole TPKT frame into a dict of its fields; MalformedFrame
    when it breaks the layout."""
    frame = bytes(frame)
    if len(frame) < TPKT_HEADER:
        raise MalformedFrame("frame of %d bytes has no TPKT header" % len(frame), frame)
    if frame[0] != TPKT_VERSION:
        raise MalformedFrame("TPKT version %d" % frame[0], frame, fatal=True)
    length = int.from_bytes(frame[2:4], "big")
    if length != len(frame):
        raise MalformedFrame("TPKT length %d for %d bytes" % (length, len(frame)), frame)
    if frame[1] != 0:
        raise MalformedFrame("TPKT reserved byte 0x%02X" % frame[1], frame)
    if length < TPKT_HEADER + 2:
        raise MalformedFrame("frame of %d bytes has no transport header" % length, frame)
    li = frame[4]
    if li == 255 or 5 + li > length:
        raise MalformedFrame("length indicator %d in a frame of %d bytes" % (li, length), frame)
    if li < 1:
        raise MalformedFrame("length indicator 0", frame)
    header = frame[5:5 + li]
    user = frame[5 + li:]
    code = header[0]
    out = {"length": length, "li": li, "user_data": user.hex()}
    try:
        if code & 0xF0 in (CODE_CR, CODE_CC):
            if li < 6:
                raise MalformedFrame("connection packet header of %d bytes" % li)
            out["kind"] = "CR" if code & 0xF0 == CODE_CR else "CC"
            out["credit"] = code & 0x0F
            out["dst_ref"] = int.from_bytes(header[1:3], "big")
            out["src_ref"] = int.from_bytes(header[3:5], "big")
            out["class"] = header[5] >> 4
            out["options"] = header[5] & 0x0F
            params = _parse_params(header[6:], out["kind"])
            out["params"] = [{"code": c, "hex": v.hex()} for c, v in params]
            for c, v in params:
                if c == PARAM_TPDU_SIZE and len(v) == 1:
                    out["tpdu_code"] = v[0]
                    out["tpdu_size"] = tpdu_size(v[0])
                elif c == PARAM_CALLING_TSAP:
                    out["calling"] = _selector(v)
                elif c == PARAM_CALLED_TSAP:
                    out["called"] = _selector(v)
        elif code == CODE_DT:
            if li != 2:
                raise MalformedFrame("DT header of %d bytes (class 0 has 2)" % li)
            out["kind"] = "DT"
            out["eot"] = bool(header[1] & EOT)
            out["nr"] = header[1] & 0x7F
            out["data"] = user.hex()
            del out["user_data"]
        elif code == CODE_DR:
            if li < 6:
                raise MalformedFrame("DR header of %d bytes" % li)
            out["kind"] = "DR"
            out["dst_ref"] = int.from_bytes(header[1:3], "big")
            out["src_ref"] = int.from_bytes(header[3:5], "big")
            out["reason"] = header[5]
            out["params"] = [{"code": c, "hex": v.hex()} for c, v in
                             _parse_params(header[6:], "DR")]
        elif code == CODE_ER:
            if li < 4:
                raise MalformedFrame("ER header of %d bytes" % li)
            out["kind"] = "ER"
            out["dst_ref"] = int.from_bytes(header[1:3], "big")
            out["cause"] = header[3]
            out["params"] = [{"code": c, "hex": v.hex()} for c, v in
                             _parse_params(header[4:], "ER")]
        else:
            raise MalformedFrame("unknown transport packet code 0x%02X" % code)
    except MalformedFrame as e:
        e.raw = frame
        raise
    return out


# ---------------------------------------------------------------- reading

class FrameReader:
    """Reads TPKT frames from a socket. read() gives ("frame", bytes),
    ("malformed", MalformedFrame), ("eof", bytes of a cut frame) or
    ("timeout", bytes so far). timeout only bounds a hang."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = bytearray()
        self.closed = False
        self.lost = False   # frame boundary lost after a fatal malformation

    def _fill(self, want, deadline):
        while len(self.buf) < want and not self.closed:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                return False
            except OSError:
                chunk = b""
            if not chunk:
                self.closed = True
            self.buf += chunk
        return len(self.buf) >= want

    def _take(self, n):
        out = bytes(self.buf[:n])
        del self.buf[:n]
        return out

    def read_raw(self, timeout):
        """Whatever bytes arrive next (the rest after a lost boundary); b"" at the end."""
        deadline = time.monotonic() + timeout
        if not self.buf and not self._fill(1, deadline):
            return None if not self.closed else b""
        return self._take(len(self.buf))

    def read(self, timeout):
        deadline = time.monotonic() + timeout
        if self.lost:
            raw = self.read_raw(timeout)
            if raw is None:
                return ("timeout", b"")
            if raw == b"":
                return ("eof", b"")
            return ("malformed", MalformedFrame("bytes after a lost frame boundary", raw, True))
        if not self._fill(TPKT_HEADER, deadline):
            if self.closed:
                return ("eof", self._take(len(self.buf)))
            return ("timeout", bytes(self.buf))
        if self.buf[0] != TPKT_VERSION:
            # No length to trust: everything there is belongs to the bad frame.
            self.lost = True
            return ("malformed", MalformedFrame("TPKT version %d" % self.buf[0],
                                                self._take(len(self.buf)), True))
        length = int.from_bytes(self.buf[2:4], "big")
        if length < TPKT_HEADER:
            self.lost = True
            return ("malformed", MalformedFrame("TPKT length %d" % length,
                                                self._take(len(self.buf)), True))
        if not self._fill(length, deadline):
            if self.closed:
                return ("eof", self._take(len(self.buf)))
            return ("timeout", bytes(self.buf))
        return ("frame", self._take(length))


class Reassembler:
    """Collects the data of DT packets until the end-of-PDU bit."""

    def __init__(self):
        self.parts = []

    def feed(self, data, eot):
        """Adds one packet's data; the whole PDU when this packet ends it, else None."""
        self.parts.append(bytes(data))
        if not eot:
            return None
        pdu = b"".join(self.parts)
        self.parts = []
        return pdu

    @property
    def pending(self):
        return bool(self.parts)
