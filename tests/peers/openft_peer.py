#!/usr/bin/python3
"""openFT test peer: plays the partner host of an openFT client from a scenario.

    /usr/bin/python3 tests/peers/openft_peer.py --scenario S.json --port-file P
                     [--log L.jsonl] [--host 127.0.0.1]

Listens on 127.0.0.1 on a free port, writes the port number to the port file
(atomically, once it listens), accepts one connection and plays the scenario's
steps in order. Exit code 0 when every step passed, 1 when a check failed or a
step could not be played, 3 when no client came, 2 for a bad scenario or command
line: every step is checked before the peer listens, so a bad scenario ends the
peer at once without a port file (a test waiting for the port file should also
watch the process).

Scenario file: a JSON list of steps, or {"options": {...}, "steps": [...]}.

Options (all optional):
  version        session protocol version the CC offers, 1 or 2 (default 2)
  tpdu_max       largest packet size the peer grants, bytes (default 8192;
                 the CC grants the smaller of this and the client's proposal)
  ft_version     the peer's openFT protocol version, used for element widths
                 (FTD_tu_max_size 2 bytes below 9, else 4; default 11)
  hang_seconds   bound of any wait for the client (default 60; only ends a hang)
  stall_seconds  bound of a stall (default 300)
  accept_seconds bound of the wait for the connection (default 120)
  end            after the last step: "wait_eof" (default: read and log until
                 the client closes) or "close"
  on_fail        "stop" (default: log, close, exit 1) or "continue"

Steps (a JSON object each; "timeout" overrides hang_seconds for one receive):
  {"handshake": true, "check": {...}, "cc": {...}}
        expect a CR (checked like "expect"), then send the CC (fields as for
        "send": "CC").
  {"expect": KIND, "check": {PATH: VALUE, ...}}
        KIND: "CR", "CC", "DR", "DT", "ER" (one packet), "PDU" (DT packets up to
        the end-of-PDU bit, reassembled and decoded), "malformed" (a frame that
        breaks the framing), "eof" (the client closes), "any" (one packet of
        any kind). Checks compare fields of the logged record: "tpdu_code",
        "calling.text", "eot", "data", "code", "name", "flags", "seq", "size",
        "packets", "elements.VFD.VFD_file_id" (paths of the decoded elements,
        see openft_elements.flatten), "anomalies" ... A VALUE of null means
        "absent", {"present": true} present, {"prefix": "..."} a text start.
        For "PDU" also:
          "elements_at": offset of the element part (default by code: S_OPEN
              24/44, S_OPEN_REPLY 4/24 by protocol version, S_ABORT_DEMAND 26),
          "wrapped": whether the element part is wrapper elements,
          "like_area": {"values": {ROW_NAME: value}, "column": C, "version": V,
              "wrapper": W} compares the groups in the first wrapper byte for
              byte with what a client must encode for those values.
  {"send": "CC", "fields": {...}}
        fields: "tpdu" (size code byte; null leaves the parameter out),
        "tpdu_size" (bytes), "version" (1 or 2: user data none or 0x80),
        "user_data" (hex), "params" ([[code, hex], ...] replaces all
        parameters), "src_ref", "dst_ref", "class", "echo_tsaps" (default
        true: the CR's selectors follow the size parameter).
  {"send": "CR", "fields": {"calling", "called", "tpdu", "src_ref", ...}}
  {"send": "DR", "fields": {"reason", "dst_ref", "src_ref", "user_data"}}
  {"send": "ER", "fields": {"cause", "invalid" (hex)}}
  {"send": "DT", "fields": {"data": hex, "eot": true}}   one packet as given
  {"send": "PDU", "code": NAME_OR_NUMBER, "flags": 0, "seq": N, "body": hex,
   "elements": [GROUP, ...], "wrapper": 1, "fragment": N or [sizes],
   "max_data": N, "eot": true}
        a session PDU: 4-byte header, body (default 20 zero bytes for an
        S_OPEN_REPLY in protocol version 2), then the groups (in one wrapper
        element unless "wrapper" is null). Sent in DT packets of at most the
        granted size, or in "fragment" pieces; only the last packet has the
        end-of-PDU bit ("eot": false leaves it off too). seq defaults to the
        peer's own counter (0, 1, 2, ...). Element descriptions: see
        openft_elements.encode_spec ({"name": "VFD", "children": [{"name":
        "VFD_file_id", "value": "A.B"}]}, "hex", "width", "flag": false,
        "length": N, "repeat": N, {"raw": hex}).
  {"send_raw": HEX}      bytes exactly as given (broken frames)
  {"send_diag": CODE, "pdu": "S_ABORT_DEMAND", "submission": false,
   "further_details": TEXT, "system_diagnose": HEX, "fragment": ...}
        a diagnostic: S_ABORT_DEMAND (default; code in bytes 4-5; when details,
        a system diagnose or further "elements" groups are given, 20 bytes
        ("middle", zero by default) and then the DDD group and the groups
        without a wrapper), S_OPEN_REPLY (a DDD group with the code as protocol
        diagnose, plus "elements"), S_REJECT or S_DISCONNECT (the value is the
        reason byte). The log entry lists under "expect_messages" the
        (level, text) lines a client must show ("level" gives the level of a
        reason text, which depends on the client's phase; default 1). A line
        whose text the protocol leaves to the client has "prefix" (the fixed
        start) or "open" instead of "text".
  {"echo": true, "unit": "pdu" or "packet", "count": 1, "fragment": ...}
        decode what the client sends and send it back re-encoded from the
        decoded form (elements through the peer's own encoder).
  {"set": {"version": 2, "tpdu_size": 1024, "seq": 0, "ft_version": 11}}
  {"disconnect": true}   orderly close: end of sending, read and log until the
                         client closes, close. Ends the scenario.
  {"stall": true}        stop answering, keep the socket open, log what
                         arrives until the client closes. Ends the scenario.
  {"abort": "reset"}     close with a TCP reset. Ends the scenario.
  {"abort": "partial", "hex": FRAME, "bytes": N}
                         send the first N bytes of a frame, then reset.

Log (--log, JSON lines, the file written anew; stderr without it), one object
per line:
  {"event": "listen", "port": P}, {"event": "accept"}, {"event": "eof"},
  {"dir": "in"|"out", "kind": "CR"|"CC"|"DR"|"DT"|"ER", fields..., "raw": hex}
  {"dir": "in"|"out", "kind": "PDU", "code", "name", "flags", "seq", "size",
   "packets", "raw", "elements" (decoded tree), "flat", "anomalies" (always
   there: element faults, and packets of the client larger than the granted
   size, which a DT record marks with "over_tpdu")}
  {"dir": "in", "kind": "malformed", "reason", "raw"}
  {"event": "fail", "step": i, "what": ..., "want": ..., "got": ...}
  {"event": "end", "ok": true|false, "failures": n}
Every line is flushed when written, so a test may read the log while the peer
runs. "step" gives the scenario step (from 0) a record belongs to.

Example: grant 2048-byte packets, check the client's request, answer with a
reply in two packets, then break off with a diagnostic and close:
  {"options": {"version": 1},
   "steps": [{"handshake": true, "check": {"called.text": "HOST"},
              "cc": {"tpdu_size": 2048}},
             {"expect": "PDU", "check": {"name": "S_OPEN (SOP)",
                                         "elements.VFD.VFD_file_id": "A.B"}},
             {"send": "PDU", "code": "S_OPEN_REPLY", "fragment": 2,
              "elements": [{"name": "FTD", "children": [
                  {"name": "FTD_tu_max_size", "value": 32000}]}]},
             {"send_diag": 129, "further_details": "nicht da"},
             {"disconnect": true}]}

Choices where the protocol leaves the partner open (a real host's likely
behaviour): the CC puts the TPDU size parameter first and echoes the CR's
transport selectors after it; it grants the smaller of the proposed size and
tpdu_max; protocol version 2 is offered by one user-data byte 0x80; the CC's own
reference is 1. The peer numbers its own PDUs from 0 like the client. Element
lengths are read by their low 11 bits like the client reads them; other bits
set are logged as anomalies. A volume entry the client sends is taken as the
text alone (the client writes no entry number); one the peer sends carries the
entry number byte first (the client reads it so). A frame whose TPKT version or
length is unusable loses the frame boundary: everything after it is logged as
malformed.
"""

import argparse
import json
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import openft_diag as diag  # noqa: E402
import openft_elements as elements  # noqa: E402
import openft_pdu as pdu  # noqa: E402
import openft_transport as tp  # noqa: E402

MISSING = object()


class ScenarioError(Exception):
    """A scenario that cannot be played as written."""


class StepFailed(Exception):
    def __init__(self, what, logged=False):
        super().__init__(what)
        self.logged = logged


class Log:
    def __init__(self, path=None):
        self.f = open(path, "w", encoding="utf-8") if path else sys.stderr
        self.step = None

    def write(self, **rec):
        if self.step is not None and "step" not in rec:
            rec["step"] = self.step
        self.f.write(json.dumps(rec, ensure_ascii=False, default=_json_default) + "\n")
        self.f.flush()

    def close(self):
        if self.f is not sys.stderr:
            self.f.close()


def _json_default(o):
    if isinstance(o, (bytes, bytearray)):
        return bytes(o).hex()
    raise TypeError(type(o))


def lookup(rec, path):
    """A field of a logged record by a dotted path; paths starting with
    "elements." look in the flattened elements."""
    if path in rec:
        return rec[path]
    if path.startswith("elements.") and "flat" in rec:
        return rec["flat"].get(path[len("elements."):], MISSING)
    cur = rec
    for part in path.split("."):
        if isinstance(cur, dict) and part in cur:
            cur = cur[part]
        elif isinstance(cur, list) and part.isdigit() and int(part) < len(cur):
            cur = cur[int(part)]
        else:
            return MISSING
    return cur


def matches(want, got):
    if want is None:
        return got is MISSING
    if got is MISSING:
        return False
    if isinstance(want, dict) and "present" in want:
        return bool(want["present"])
    if isinstance(want, dict) and "prefix" in want:
        return isinstance(got, str) and got.startswith(want["prefix"])
    if isinstance(want, str) and isinstance(got, str):
        return want == got or (_is_hex(want) and _is_hex(got) and want.lower() == got.lower())
    return want == got


def _is_hex(s):
    return all(c in "0123456789abcdefABCDEF" for c in s)


def decode_pdu(body, version, elements_at=None, wrapped=None, peer_form=False):
    """A session PDU as a log record: header fields and, where the PDU carries
    them, the decoded elements (peer_form: a PDU this peer sends)."""
    rec = {"kind": "PDU", "anomalies": []}
    rec.update(pdu.parse_header(body))
    if body and body[0] == pdu.S_ABORT_DEMAND:
        rec.update(diag.describe_abort_demand(body, peer_form))
    if body and body[0] in pdu.DECODERS:
        # Layers above add the fields of their own PDUs.
        rec.update(pdu.DECODERS[body[0]](body, version))
    where = pdu.elements_at(body[0], version) if body else None
    if elements_at is not None:
        where = (int(elements_at), True if wrapped is None else bool(wrapped))
    elif where is not None and wrapped is not None:
        where = (where[0], bool(wrapped))
    if where is not None and len(body) > where[0]:
        part = body[where[0]:]
        nodes = (elements.decode_wrapped(part, peer_form) if where[1]
                 else elements.decode_elements(part, elements.TOP, 1, peer_form))
        rec["elements_at"] = where[0]
        rec["elements"] = nodes
        rec["flat"] = elements.flatten(nodes)
        rec["anomalies"] = elements.collect_anomalies(nodes)
        if where[1] and nodes and "wrapper" in nodes[0]:
            rec["wrapper"] = nodes[0]["wrapper"]
    rec["raw"] = body.hex()
    return rec


def reencode_pdu(body, version):
    """A received PDU built again from its decoded form, volume entries in the
    form a client reads."""
    rec = decode_pdu(body, version)
    if "elements" not in rec:
        return bytes(body)
    at = rec["elements_at"]
    out = bytearray(body[:at])
    for node in rec["elements"]:
        if "wrapper" in node:
            out += elements.element(node["wrapper"],
                                    elements.encode_spec(elements.nodes_to_spec(node["children"], True)))
        else:
            out += elements.encode_spec(elements.nodes_to_spec([node], True))
    return bytes(out)


EXPECT_KINDS = ("CR", "CC", "DR", "DT", "ER", "PDU", "malformed", "eof", "any")
SEND_KINDS = ("CC", "CR", "DR", "ER", "DT", "PDU")
STEP_KINDS = ("handshake", "expect", "send", "send_raw", "send_diag", "echo", "set", "disconnect",
              "stall", "abort")
ENDING_KINDS = ("disconnect", "stall", "abort")


def step_kind(i, s):
    """The one kind key of a step (its handler is Peer.step_<kind>)."""
    if not isinstance(s, dict):
        raise ScenarioError("step %d: not an object" % i)
    kinds = [k for k in STEP_KINDS if k in s]
    if len(kinds) != 1:
        raise ScenarioError("step %d: %s" % (i, "no known kind: %s" % sorted(s) if not kinds
                                             else "several kinds: %s" % kinds))
    return kinds[0]


def validate_step(i, s, last):
    """Refuses a step that cannot be played before anything is played, so a
    bad scenario ends the peer before it listens (exit code 2)."""
    def bad(text):
        raise ScenarioError("step %d: %s" % (i, text))
    kind = step_kind(i, s)
    if kind in ENDING_KINDS and not last:
        bad("%s ends the connection, steps follow it" % kind)
    try:
        if kind == "expect" and s["expect"] not in EXPECT_KINDS:
            bad("cannot expect %r" % s["expect"])
        if kind == "send":
            if s["send"] not in SEND_KINDS:
                bad("cannot send %r" % s["send"])
            if s["send"] == "PDU":
                pdu.code_of(s.get("code", 0))
                elements.encode_spec(s.get("elements") or [])
            for key in ("data", "user_data", "invalid"):
                if isinstance(s.get("fields", {}).get(key), str):
                    bytes.fromhex(s["fields"][key])
        if kind == "send_raw":
            bytes.fromhex(s["send_raw"])
        if kind == "send_diag":
            int(s["send_diag"])
            if pdu.code_of(s.get("pdu", "S_ABORT_DEMAND")) not in (
                    pdu.S_ABORT_DEMAND, pdu.S_OPEN_REPLY, pdu.S_REJECT, pdu.S_DISCONNECT):
                bad("no diagnostic in %s" % s["pdu"])
            elements.encode_spec(s.get("elements") or [])
        if kind == "echo" and s.get("unit", "pdu") not in ("pdu", "packet"):
            bad("echo unit %r" % s["unit"])
        if kind == "abort":
            if s["abort"] not in ("reset", "partial"):
                bad("abort %r (reset or partial)" % s["abort"])
            if s["abort"] == "partial":
                bytes.fromhex(s["hex"])
    except (KeyError, ValueError, TypeError) as e:
        bad("%s: %r" % (kind, e))


class Peer:
    def __init__(self, scenario, log):
        if isinstance(scenario, list):
            scenario = {"steps": scenario}
        if not isinstance(scenario, dict) or not isinstance(scenario.get("steps"), list):
            raise ScenarioError("a scenario is a list of steps or {\"steps\": [...]}")
        self.steps = scenario["steps"]
        o = scenario.get("options", {})
        if not isinstance(o, dict):
            raise ScenarioError("options are an object")
        if o.get("end", "wait_eof") not in ("wait_eof", "close") \
                or o.get("on_fail", "stop") not in ("stop", "continue"):
            raise ScenarioError("end is wait_eof or close, on_fail stop or continue")
        self.version = int(o.get("version", 2))
        self.tpdu_max = int(o.get("tpdu_max", 8192))
        self.ft_version = int(o.get("ft_version", 11))
        self.hang = float(o.get("hang_seconds", 60))
        self.stall_seconds = float(o.get("stall_seconds", 300))
        self.accept_seconds = float(o.get("accept_seconds", 120))
        self.end = o.get("end", "wait_eof")
        self.on_fail = o.get("on_fail", "stop")
        self.tpdu_size = tp.DEFAULT_TPDU_SIZE
        self.seq = 0
        self.cr = None
        self.log = log
        self.sock = None
        self.reader = None
        self.failures = 0
        self.ended = False
        for i, step in enumerate(self.steps):
            validate_step(i, step, i == len(self.steps) - 1)

    # ------------------------------------------------------------ wire

    def _send(self, data):
        try:
            self.sock.sendall(data)
        except OSError as e:
            raise StepFailed("send failed: %s" % e)

    def send_frame(self, frame, **fields):
        try:
            rec = tp.parse_frame(frame)
        except tp.MalformedFrame as e:
            rec = {"kind": "malformed", "reason": e.reason}
        rec.update(fields)
        rec["raw"] = frame.hex()
        self.log.write(dir="out", **rec)
        self._send(frame)

    def send_pdu(self, body, fragment=None, max_data=None, eot=True):
        frames = tp.fragment_pdu(body, fragment, max_data or (self.tpdu_size - tp.PACKET_OVERHEAD),
                                 eot)
        rec = decode_pdu(body, self.version, peer_form=True)
        rec["packets"] = len(frames)
        self.log.write(dir="out", **rec)
        for f in frames:
            self.send_frame(f)
        return rec

    def recv_packet(self, timeout):
        """One packet: its record, or a record of kind "malformed", "eof" or
        "timeout"."""
        what, *rest = self.reader.read(timeout)
        if what == "frame":
            frame = rest[0]
            try:
                rec = tp.parse_frame(frame)
            except tp.MalformedFrame as e:
                rec = {"kind": "malformed", "reason": e.reason, "raw": frame.hex()}
                self.log.write(dir="in", **rec)
                return rec
            rec["raw"] = frame.hex()
            if rec["kind"] == "DT" and rec["length"] > self.tpdu_size:
                rec["over_tpdu"] = self.tpdu_size
            self.log.write(dir="in", **rec)
            return rec
        if what == "malformed":
            e = rest[0]
            rec = {"kind": "malformed", "reason": e.reason, "raw": e.raw.hex(), "fatal": e.fatal}
            self.log.write(dir="in", **rec)
            return rec
        if what == "eof":
            if rest[0]:
                self.log.write(dir="in", kind="malformed", reason="connection closed inside a frame",
                               raw=rest[0].hex())
            self.log.write(event="eof")
            return {"kind": "eof", "partial": rest[0].hex()}
        self.log.write(event="timeout", waited=timeout)
        return {"kind": "timeout"}

    def recv_pdu(self, timeout, elements_at=None, wrapped=None):
        parts = tp.Reassembler()
        count = over = 0
        while True:
            rec = self.recv_packet(timeout)
            if rec["kind"] != "DT":
                return rec, None
            count += 1
            over += "over_tpdu" in rec
            body = parts.feed(bytes.fromhex(rec["data"]), rec["eot"])
            if body is not None:
                out = decode_pdu(body, self.version, elements_at, wrapped)
                out["packets"] = count
                if over:
                    out["over_tpdu"] = over
                    out["anomalies"].append("%d packets larger than the granted %d bytes"
                                            % (over, self.tpdu_size))
                self.log.write(dir="in", **out)
                return out, body

    # ------------------------------------------------------------ steps

    def fail(self, what, want=MISSING, got=MISSING):
        rec = {"what": what}
        if want is not MISSING:
            rec["want"] = want
        if got is not MISSING:
            rec["got"] = None if got is MISSING else got
        self.log.write(event="fail", **rec)
        self.failures += 1
        if self.on_fail == "stop":
            raise StepFailed(what, logged=True)

    def check(self, rec, checks):
        for path, want in (checks or {}).items():
            got = lookup(rec, path)
            if not matches(want, got):
                self.fail("check %s" % path, want, "<absent>" if got is MISSING else got)

    def step_expect(self, s):
        kind = s["expect"]
        timeout = float(s.get("timeout", self.hang))
        if kind == "PDU":
            rec, body = self.recv_pdu(timeout, s.get("elements_at"), s.get("wrapped"))
            if body is None:
                self.fail("expected a PDU", "PDU", rec["kind"])
                return
            if "like_area" in s:
                self.check_like_area(rec, body, s["like_area"])
        else:
            rec = self.recv_packet(timeout)
            if kind == "any":
                if rec["kind"] in ("eof", "timeout"):
                    self.fail("expected a packet", "any", rec["kind"])
                    return
            elif rec["kind"] != kind:
                self.fail("expected %s" % kind, kind, rec["kind"])
                return
            if rec["kind"] == "CR":
                self.cr = rec
        self.check(rec, s.get("check"))

    def check_like_area(self, rec, body, spec):
        column = int(spec.get("column", 0))
        version = int(spec.get("version", self.ft_version))
        want = elements.encode_area(spec.get("values", {}), column, version)
        nodes = rec.get("elements") or []
        if not nodes or "wrapper" not in nodes[0]:
            self.fail("like_area: the PDU has no wrapper element")
            return
        at = rec["elements_at"]
        n = nodes[0]["len"]
        got = body[at + 3:at + 3 + n]
        if "wrapper" in spec and nodes[0]["wrapper"] != int(spec["wrapper"]):
            self.fail("like_area: wrapper code", int(spec["wrapper"]), nodes[0]["wrapper"])
        if got != want:
            self.log.write(event="like_area", want=want.hex(), got=got.hex(),
                           want_flat=elements.flatten(elements.decode_elements(want)),
                           got_flat=rec.get("flat"))
            self.fail("like_area: element bytes differ", want.hex(), got.hex())

    def cc_frame(self, f):
        cr = self.cr or {}
        proposed = cr.get("tpdu_size") or tp.DEFAULT_TPDU_SIZE
        if "params" in f:
            params = [(int(c), bytes.fromhex(h)) for c, h in f["params"]]
        else:
            params = []
            if "tpdu" in f:
                code = f["tpdu"]
            elif "tpdu_size" in f:
                code = tp.tpdu_code(int(f["tpdu_size"]))
            else:
                code = tp.tpdu_code(min(proposed, self.tpdu_max))
            if code is not None:
                params.append((tp.PARAM_TPDU_SIZE, bytes((int(code),))))
            if f.get("echo_tsaps", True):
                for key, pcode in (("calling", tp.PARAM_CALLING_TSAP), ("called", tp.PARAM_CALLED_TSAP)):
                    if key in cr:
                        params.append((pcode, bytes.fromhex(cr[key]["hex"])))
        if "user_data" in f:
            user = bytes.fromhex(f["user_data"])
        else:
            user = b"\x80" if int(f.get("version", self.version)) == 2 else b""
        frame = tp.build_cc(dst_ref=int(f.get("dst_ref", cr.get("src_ref", 2))),
                            src_ref=int(f.get("src_ref", 1)), klass=int(f.get("class", 0)) << 4,
                            params=params, user_data=user)
        # What the client will take from it: size and protocol version.
        size = tp.DEFAULT_TPDU_SIZE
        for c, v in params[:1]:
            if c == tp.PARAM_TPDU_SIZE and len(v) == 1:
                size = tp.tpdu_size(v[0]) or tp.DEFAULT_TPDU_SIZE
        self.tpdu_size = size
        self.version = 2 if user and user[0] & 0x80 else 1
        return frame

    def step_send(self, s):
        kind = s["send"]
        f = s.get("fields", {})
        if kind == "CC":
            self.send_frame(self.cc_frame(f))
        elif kind == "CR":
            self.send_frame(tp.build_cr(f.get("calling", ""), f.get("called", ""),
                                        int(f.get("tpdu", 0x0A)), int(f.get("src_ref", 2)),
                                        int(f.get("dst_ref", 0))))
        elif kind == "DR":
            self.send_frame(tp.build_dr(int(f.get("dst_ref", 2)), int(f.get("src_ref", 1)),
                                        int(f.get("reason", 0)),
                                        user_data=bytes.fromhex(f.get("user_data", ""))))
        elif kind == "ER":
            inv = f.get("invalid")
            self.send_frame(tp.build_er(int(f.get("dst_ref", 2)), int(f.get("cause", 0)),
                                        bytes.fromhex(inv) if inv is not None else None))
        elif kind == "DT":
            self.send_frame(tp.build_dt(bytes.fromhex(f.get("data", "")), bool(f.get("eot", True))))
        elif kind == "PDU":
            self.send_pdu(self.build_pdu(s), s.get("fragment"), s.get("max_data"),
                          bool(s.get("eot", True)))
        else:
            raise ScenarioError("cannot send %r" % kind)

    def next_seq(self, s):
        if "seq" in s:
            return int(s["seq"])
        n = self.seq
        self.seq = (self.seq + 1) & 0xFFFF
        return n

    def build_pdu(self, s):
        code = pdu.code_of(s.get("code", 0))
        out = bytearray(pdu.header(code, int(s.get("flags", 0)), self.next_seq(s)))
        if "body" in s:
            out += bytes.fromhex(s["body"])
        elif code == pdu.S_OPEN_REPLY and self.version == 2:
            out += bytes(pdu.INTEGRITY_LEN)
        groups = s.get("elements")
        if groups is not None:
            default_wrapper = None if code == pdu.S_ABORT_DEMAND else elements.WRAPPER_FILE
            wrapper = s.get("wrapper", default_wrapper)
            inner = elements.encode_spec(groups, version=self.ft_version)
            out += elements.element(int(wrapper), inner) if wrapper is not None else inner
        return bytes(out)

    def step_send_diag(self, s):
        value = int(s["send_diag"])
        kind = pdu.code_of(s.get("pdu", "S_ABORT_DEMAND"))
        details = s.get("further_details")
        system = s.get("system_diagnose")
        if kind in (pdu.S_REJECT, pdu.S_DISCONNECT):
            body = diag.build_reason_pdu(kind, value, self.next_seq(s))
            # The level of a reason text depends on the client's phase.
            expect = diag.reason_messages(value, int(s.get("level", 1)))
        elif kind == pdu.S_ABORT_DEMAND:
            groups = list(s.get("elements", []))
            if details is not None or system is not None:
                groups = diag.ddd_specs(None, system, details) + groups
            middle = bytes.fromhex(s["middle"]) if "middle" in s else None
            body = diag.build_abort_demand(value, bool(s.get("submission")), self.next_seq(s),
                                           groups or None, middle)
            expect = diag.abort_demand_messages(value, bool(s.get("submission")), details)
        elif kind == pdu.S_OPEN_REPLY:
            groups = diag.ddd_specs(value, system, details) + list(s.get("elements", []))
            reply = {k: s[k] for k in ("seq", "body", "flags") if k in s}
            body = self.build_pdu(dict(reply, code=kind, elements=groups))
            expect = diag.ddd_messages(value, system, details)
        else:
            raise ScenarioError("no diagnostic in %s" % pdu.name(kind))
        self.log.write(event="diag", pdu=pdu.name(kind), value=value, expect_messages=expect)
        self.send_pdu(body, s.get("fragment"), s.get("max_data"))

    def step_echo(self, s):
        unit = s.get("unit", "pdu")
        for _ in range(int(s.get("count", 1))):
            timeout = float(s.get("timeout", self.hang))
            if unit == "packet":
                rec = self.recv_packet(timeout)
                if rec["kind"] != "DT":
                    self.fail("echo: expected a DT packet", "DT", rec["kind"])
                    return
                self.send_frame(tp.build_dt(bytes.fromhex(rec["data"]), rec["eot"]))
                continue
            rec, body = self.recv_pdu(timeout)
            if body is None:
                self.fail("echo: expected a PDU", "PDU", rec["kind"])
                return
            again = reencode_pdu(body, self.version)
            if again != body:
                self.log.write(event="echo_differs", got=body.hex(), sent=again.hex())
            self.send_pdu(again, s.get("fragment"), s.get("max_data"))

    def drain(self, seconds):
        """Reads and logs until the client closes or the bound passes."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                self.log.write(event="bound", seconds=seconds)
                return False
            rec = self.recv_packet(left)
            if rec["kind"] == "eof":
                return True
            if rec["kind"] == "timeout":
                self.log.write(event="bound", seconds=seconds)
                return False

    def reset(self):
        try:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
        self.sock.close()
        self.ended = True

    # Step kinds and their handlers; a layer above adds its own kinds here
    # (and to STEP_KINDS, so scenarios with them pass the check).
    def step_handshake(self, s):
        self.step_expect({"expect": "CR", "check": s.get("check")})
        self.send_frame(self.cc_frame(s.get("cc", {})))

    def step_send_raw(self, s):
        raw = bytes.fromhex(s["send_raw"])
        self.log.write(dir="out", kind="raw", raw=raw.hex())
        self._send(raw)

    def step_set(self, s):
        st = s["set"]
        self.version = int(st.get("version", self.version))
        self.tpdu_size = int(st.get("tpdu_size", self.tpdu_size))
        self.seq = int(st.get("seq", self.seq))
        self.ft_version = int(st.get("ft_version", self.ft_version))

    def step_disconnect(self, s):
        self.log.write(event="disconnect")
        try:
            self.sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self.drain(float(s.get("timeout", self.hang)))
        self.sock.close()
        self.ended = True

    def step_stall(self, s):
        self.log.write(event="stall")
        self.drain(float(s.get("max_seconds", self.stall_seconds)))
        self.sock.close()
        self.ended = True

    def step_abort(self, s):
        how = s["abort"]
        self.log.write(event="abort", how=how)
        if how == "partial":
            frame = bytes.fromhex(s["hex"])
            n = int(s.get("bytes", len(frame) // 2))
            self.log.write(dir="out", kind="raw", raw=frame[:n].hex())
            self._send(frame[:n])
        self.reset()

    def play(self, i, s):
        self.log.step = i
        kind = step_kind(i, s)
        getattr(self, "step_" + kind)(s)

    def run(self, sock):
        self.sock = sock
        self.reader = tp.FrameReader(sock)
        ok = True
        try:
            for i, s in enumerate(self.steps):
                if self.ended:
                    raise ScenarioError("step %d after the connection ended" % i)
                try:
                    self.play(i, s)
                except StepFailed as e:
                    if not e.logged:
                        self.log.write(event="fail", what=str(e))
                        self.failures += 1
                    ok = False
                    break
            self.log.step = None
            if not self.ended:
                if ok and self.end == "wait_eof":
                    self.drain(self.hang)
                self.sock.close()
                self.ended = True
        except ScenarioError as e:
            self.log.write(event="fail", what="scenario: %s" % e)
            self.failures += 1
            if not self.ended:
                self.reset()
        except (KeyError, ValueError, TypeError) as e:
            self.log.write(event="fail", what="scenario: bad step: %r" % (e,))
            self.failures += 1
            if not self.ended:
                self.reset()
        ok = self.failures == 0
        self.log.write(event="end", ok=ok, failures=self.failures)
        return 0 if ok else 1


def write_port_file(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description="openFT test peer")
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--log")
    ap.add_argument("--host", default="127.0.0.1")
    a = ap.parse_args(argv)
    log = Log(a.log)
    try:
        with open(a.scenario, encoding="utf-8") as f:
            peer = Peer(json.load(f), log)
    except (OSError, ValueError, ScenarioError) as e:
        log.write(event="fail", what="scenario: %s" % e)
        log.write(event="end", ok=False, failures=1)
        return 2
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((a.host, 0))
    srv.listen(1)
    port = srv.getsockname()[1]
    log.write(event="listen", port=port)
    write_port_file(a.port_file, port)
    srv.settimeout(peer.accept_seconds)
    try:
        conn, addr = srv.accept()
    except socket.timeout:
        log.write(event="fail", what="no client within %g s" % peer.accept_seconds)
        log.write(event="end", ok=False, failures=1)
        return 3
    finally:
        srv.close()
    log.write(event="accept", client="%s:%d" % addr)
    rc = peer.run(conn)
    log.close()
    return rc


if __name__ == "__main__":
    sys.exit(main())
