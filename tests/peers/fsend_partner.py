#!/usr/bin/python3
"""FSEND sending partner for tests: hands the editor a file and takes it back.

Usage:
  /usr/bin/python3 tests/peers/fsend_partner.py --hand RECORDS --out FILE
      --port-file PATH --result PATH [--scenario JSON] [header and cipher options]

What it does, in this order:
  1. Listens on 127.0.0.1 on a free port (a bound socket that never listens
     with the scenario "listen": false, so connecting is refused).
  2. Writes FILE: the FSEND header records, then the records of RECORDS, as a
     length-field file (--lenfield 4 or 2 byte big-endian lengths that count
     themselves).  The header names the port, 127.0.0.1 and the options below.
  3. Writes PATH of --port-file: the port in decimal and a line end.  It is
     written last and atomically: once it exists, FILE is complete.
  4. Answers the editor's connections (several, also at once), message by
     message, and rewrites the result files BEFORE each answer is sent, so
     that they are up to date as soon as the editor has its answer.
  5. Ends on SIGTERM/SIGINT, after --connections N connections have closed,
     or after --max-seconds; then writes the result a last time with
     "finished": true.

Input RECORDS (--hand): by default records as 4-byte big-endian lengths that
count themselves, each followed by the record's bytes (the form of the
result's .records files); with --hand-format lines a text file whose lines
(LF, a CR before it dropped) are the records.

Header options (each line is left out when its option is not given, unless
a default is named): --version (default 1.1.0.2), --host (default
"localhost"), --file-name (default the name of --out), --id (default
"KALWTEST"), --code, --lastupd (default "STAMP-0001"; "" leaves it out),
--ipaddr (repeatable; default 127.0.0.1), --destination ("{port}" is
replaced by the port), --recform, --isam,
--buflen, --utf (the 'U' behind the start line: the data are UTF-8),
--crypt (">ZUBC" in the start line: the editor sends back packed),
--no-port (no SENDPORT= line: the editor must not connect).

Cipher values for packed write-backs (the editor and the partner must share
them; the test passes the editor's values): --cipher-subst (256 bytes as 512
hex digits), --cipher-suffix (8 bytes as 16 hex digits), --cipher-check
(two hex words "XXXXXXXX,YYYYYYYY").  Without them a packed write-back is
refused with a negative answer.

Result files:
  PATH (--result)          JSON: "port", "stamp" (the file's current update
                           stamp), "finished", "connections", "messages"
                           (every message in order: "conn", "in" (printable,
                           other bytes as \\xHH, data blocks shortened),
                           "length", "kind", "answer" or null, "action"),
                           "writes" (one per write-back: "conn", "mode"
                           plain/packed, "status" open/complete/abandoned/
                           failed/refused, "header" lines, "records",
                           "record_bytes", "blocks", "units",
                           "records_file", "packer" header fields,
                           "problems"), "complete_writes", "errors" (every
                           deviation from the protocol seen, also those that
                           were still answered positively: a test normally
                           expects it empty).
  PATH.log                 one line per event: "C<n> > message", "C<n> <
                           answer", "C<n> * event".
  PATH.<k>.records         the records of the k-th write-back once it is
                           complete, in the 4-byte form above (byte for byte
                           as the editor sent them, ISAM keys included).
  PATH.records             the same for the last complete write-back.

Answers: "+OK" to every message of the protocol in its place; "+OK" and the
current stamp to "$LASTUPD$"; "-ERR " and a reason to a message that is
malformed or out of place (an unknown message, data outside a write, a
packed stream that cannot be unpacked).  After a complete write-back ("$EOF$")
the file's stamp changes (see "stamp_after_write"), as a real partner's file
would; the editor's following "$LASTUPD$" learns the new stamp.

Scenario (--scenario: a JSON text beginning with "{", or a JSON file):
  "stamp_now": "X"          the file was changed elsewhere after it was
                            handed: "$LASTUPD$" reports X (the editor must
                            refuse or ask before writing)
  "stamp_after_write": "X"  stamp after each complete write-back ("{n}" is
                            the write's number); default the handed stamp
                            with "/<n>" appended, cut to 32 bytes
  "listen": false           connections are refused
  "header_lines": [...]     the header records exactly as given ("{port}" is
                            replaced by the port), in place of the built ones
  "header_extra": [...]     records put in front of the last header record
                            ("KALW-HEADER-END" unless "header_lines" differ)
  "rules": [ {"on": PREFIX, "nth": K, "action": A, "answer": TEXT,
              "answer_hex": HEX, "then": "drop"} ]
      The first rule whose PREFIX begins the message (and, with "nth", on
      the K-th message of the partner's whole run that begins with PREFIX)
      decides instead of the normal handling:
        "answer": answer TEXT (or the bytes HEX) instead; a text that does
                  not begin "+OK" refuses the message (a write-back it
                  belongs to ends as "refused"); an empty text sends
                  nothing; "then": "drop" closes the connection after the
                  answer
        "silent": read the message and never answer it (the connection
                  stays open: the editor must time out)
        "drop":   close the connection without an answer
        "reset":  close the connection with a TCP reset
Example: {"rules": [{"on": "$LASTUPD$", "nth": 1, "action": "silent"}]}

Choices where the protocol leaves the partner free are commented in place.
"""

import argparse
import json
import os
import signal
import socket
import struct
import sys
import threading
import time

# Run from the source tree: leave no compiled files there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fsend_packer  # noqa: E402  (beside this file)

ANSWER_MAX = 1260
PREFIX_LEN = 19  # "$BUFFLEN$" and ten digits
PLAIN_BLOCK_MAX = 131072
PACKED_BUFFER_MAX = 49152
PART_MAX = 32000
STAMP_MAX = 32
# Field widths of the editor's connection block, terminating NUL included:
# values it sends back can be no longer than this.
FIELD_WIDTH = {b"FILE": 260, b"HOST": 33, b"ID": 33, b"CODE": 33, b"LASTUPD": 33}
SHOWN_DATA = 48  # bytes of a data block shown in the log
POLL = 0.05  # seconds between looks at the stop request

FIXED_MESSAGES = {
    b"$CLOSEPORT$": "CLOSEPORT",
    b"$LASTUPD$": "LASTUPD",
    b"$DATA$": "DATA",
    b"$EOF$": "EOF",
    b"KALW-HEADER-START": "HEADER-START",
    b"KALW-HEADER-END": "HEADER-END",
}


def version_above(version, other):
    """The editor compares versions as byte strings."""
    return version.encode("latin-1") > other.encode("latin-1")


def show(data, limit=None):
    """Bytes as printable text: ASCII as it is, the rest as \\xHH."""
    cut = data if limit is None else data[:limit]
    text = "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02X" % b for b in cut)
    if limit is not None and len(data) > limit:
        text += "...(%d bytes)" % len(data)
    return text


def write_atomic(path, data):
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)


def records_bytes(records, width=4):
    """Records with big-endian length fields of the given width that count themselves."""
    out = bytearray()
    for rec in records:
        length = len(rec) + width
        if length >= 1 << (8 * width):
            raise ValueError("record of %d bytes does not fit a %d-byte length field" % (len(rec), width))
        out += length.to_bytes(width, "big") + rec
    return bytes(out)


def parse_records(data, width=4):
    records = []
    pos = 0
    while pos < len(data):
        if len(data) - pos < width:
            raise ValueError("length field cut off at byte %d" % pos)
        length = int.from_bytes(data[pos:pos + width], "big")
        if length < width or length > len(data) - pos:
            raise ValueError("length %d at byte %d does not fit" % (length, pos))
        records.append(data[pos + width:pos + length])
        pos += length
    return records


def read_hand(path, form):
    with open(path, "rb") as src:
        data = src.read()
    if form == "lines":
        lines = data.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        return [line[:-1] if line.endswith(b"\r") else line for line in lines]
    return parse_records(data)


def header_lines(opts, port):
    """The FSEND header records in the order the partner writes them.

    The protocol names the keys but no order; VERSION= comes first because
    the editor takes DESTINATION= only after a version above 1.0.0.0.
    """
    start = "KALW-HEADER-START" + ("U" if opts.utf else "") + (">ZUBC" if opts.crypt else "")
    lines = [start, "VERSION=" + opts.version]
    if not opts.no_port:
        lines.append("SENDPORT=%d" % port)
    if opts.destination is not None:
        lines.append("DESTINATION=" + opts.destination.replace("{port}", str(port)))
    lines += ["IPADDR=" + addr for addr in opts.ipaddr]
    lines += ["HOST=" + opts.host, "FILE=" + opts.file_name]
    if opts.code is not None:
        lines.append("CODE=" + opts.code)
    lines.append("ID=" + opts.id)
    for key, value in (("LASTUPD=", opts.lastupd), ("RECFORM=", opts.recform), ("ISAM=", opts.isam),
                       ("BUFLEN=", opts.buflen)):
        if value:
            lines.append(key + value)
    lines.append("KALW-HEADER-END")
    return lines


class Partner:
    """What all connections share: the file's stamp, the results, the log."""

    def __init__(self, opts, scenario, port):
        self.opts = opts
        self.scenario = scenario
        self.port = port
        self.lock = threading.RLock()
        self.stop = threading.Event()
        self.handed_stamp = opts.lastupd
        self.stamp = scenario.get("stamp_now", opts.lastupd)
        self.version = opts.version
        # What the editor keeps from the header; it sends these back.  A
        # header without CODE= means EBCDIC to the editor.
        self.handed = {b"FILE": opts.file_name, b"ID": opts.id, b"HOST": opts.host,
                       b"CODE": opts.code if opts.code is not None else "EBCDIC"}
        self.cipher = None
        if opts.cipher_subst or opts.cipher_suffix or opts.cipher_check:
            self.cipher = fsend_packer.CipherValues.from_options(opts.cipher_subst or "", opts.cipher_suffix or "",
                                                                 opts.cipher_check or "")
        self.rules = list(scenario.get("rules", []))
        self.rule_counts = [0] * len(self.rules)
        self.connections = []
        self.messages = []
        self.writes = []
        self.errors = []
        self.finished = False
        self.closed_connections = 0
        self.log = open(opts.result + ".log", "w", encoding="utf-8")

    def take_header(self, lines):
        """Learns version and values from header lines given by the scenario.

        The editor starts from empty values (CODE EBCDIC) and takes each line.
        """
        self.version = self.handed_stamp = ""
        self.handed = {b"FILE": "", b"ID": "", b"HOST": "", b"CODE": "EBCDIC"}
        for line in lines:
            key, _, value = line.partition("=")
            if key == "VERSION":
                self.version = value
            elif key == "LASTUPD":
                self.handed_stamp = value
            elif key.encode() in self.handed:
                self.handed[key.encode()] = value
        self.stamp = self.scenario.get("stamp_now", self.handed_stamp)

    def error(self, conn, text):
        with self.lock:
            self.errors.append("C%d: %s" % (conn, text))
            self.event(conn, "! " + text)

    def event(self, conn, text):
        with self.lock:
            self.log.write("C%d %s\n" % (conn, text))
            self.log.flush()

    def rule_for(self, message):
        chosen = None
        with self.lock:
            for i, rule in enumerate(self.rules):
                if not message.startswith(rule.get("on", "").encode("latin-1")):
                    continue
                self.rule_counts[i] += 1  # every rule counts its own messages
                if chosen is None and rule.get("nth") in (None, self.rule_counts[i]):
                    chosen = rule
        return chosen

    def next_stamp(self, number):
        given = self.scenario.get("stamp_after_write")
        if given is not None:
            return given.replace("{n}", str(number))
        # A real partner's file gets a new stamp when it is written; the
        # editor learns it by the "$LASTUPD$" after "$EOF$".  A file handed
        # without a stamp keeps none.
        if not self.handed_stamp:
            return self.stamp
        suffix = "/%d" % number
        return self.handed_stamp[:STAMP_MAX - len(suffix)] + suffix

    def save(self):
        with self.lock:
            result = {
                "port": self.port,
                "stamp": self.stamp,
                "finished": self.finished,
                "connections": self.connections,
                "messages": self.messages,
                "writes": [{k: v for k, v in w.items() if not k.startswith("_")} for w in self.writes],
                "complete_writes": sum(1 for w in self.writes if w["status"] == "complete"),
                "errors": self.errors,
            }
            write_atomic(self.opts.result, json.dumps(result, indent=1).encode("utf-8"))


class Refuse(Exception):
    """A message that is answered negatively."""


class Session(threading.Thread):
    """One connection of the editor."""

    def __init__(self, partner, sock, number):
        super().__init__(daemon=True)
        self.partner = partner
        self.sock = sock
        self.number = number
        self.state = "new"
        self.write = None
        self.info = {"number": number, "state": "new", "closed_by": None, "info": None}
        with partner.lock:
            partner.connections.append(self.info)

    # -- reading -------------------------------------------------------------

    def recv_more(self):
        """More bytes, or None when the editor closed or the partner stops."""
        while not self.partner.stop.is_set():
            try:
                chunk = self.sock.recv(1 << 16)
            except socket.timeout:
                continue
            except OSError:
                return None
            return chunk or None
        return None

    def read_message(self):
        """One message of the editor, or None at the end of the connection.

        A text message is what one read brings: the editor sends each in one
        send and waits for the answer, so nothing else can follow it.  Data
        messages carry their length and are read up to it; bytes beyond it
        stay with the message, whose length check then refuses it.
        """
        data = self.recv_more()
        if data is None:
            return None
        while True:
            need = self.needed_length(data)
            if need is None or len(data) >= need:
                return data
            more = self.recv_more()
            if more is None:
                self.partner.error(self.number, "connection ended inside a message of %d bytes (%d came): %s" %
                                   (need, len(data), show(data, SHOWN_DATA)))
                return None
            data += more

    @staticmethod
    def needed_length(data):
        """The whole length of a data message, once its prefix is there; None for text."""
        for prefix, extra in ((b"$BUFFLEN$", 0), (b"$DATACRYPT$", len(b"$DATACRYPT$") + 10)):
            if prefix.startswith(data[:len(prefix)]) and len(data) < len(prefix):
                return len(prefix) + 10
            if data.startswith(prefix):
                digits = data[len(prefix):len(prefix) + 10]
                if len(digits) < 10:
                    return len(prefix) + 10
                whole = int(digits) + extra if digits.isdigit() else 0
                # A malformed or too small length is handled as a text message.
                return whole if whole >= len(prefix) + 10 else None
        return None

    # -- answering -----------------------------------------------------------

    def send(self, answer):
        try:
            self.sock.sendall(answer)
        except OSError as fault:
            self.partner.error(self.number, "answer could not be sent: %s" % fault)

    def close(self, how, reset=False):
        if reset:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        else:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.sock.close()
        self.info["closed_by"] = how

    def run(self):
        self.sock.settimeout(POLL)
        self.partner.event(self.number, "* connected")
        try:
            self.serve()
        finally:
            if self.info["closed_by"] is None:
                self.close("stop" if self.partner.stop.is_set() else "editor")
            with self.partner.lock:
                self.abandon("connection ended")
                self.info["state"] = self.state
                self.partner.event(self.number, "* closed by " + self.info["closed_by"])
                self.partner.closed_connections += 1
                self.partner.save()

    def serve(self):
        partner = self.partner
        while True:
            message = self.read_message()
            if message is None:
                return
            rule = partner.rule_for(message)
            action = rule.get("action", "answer") if rule else "answer"
            entry = {"conn": self.number, "in": self.shown(message), "length": len(message),
                     "kind": self.kind(message), "answer": None, "action": action}
            with partner.lock:
                partner.messages.append(entry)
                partner.event(self.number, "> " + entry["in"])
                if action in ("silent", "drop", "reset"):
                    partner.save()
                    if action == "silent":
                        continue
                    self.close(action, reset=action == "reset")
                    return
                if rule is not None:
                    answer = bytes.fromhex(rule["answer_hex"]) if "answer_hex" in rule else rule.get(
                        "answer", "").encode("latin-1")
                    if answer.startswith(b"+OK"):
                        self.handle(message)
                    else:
                        self.refused(entry["kind"])
                else:
                    answer = self.handle(message)
                entry["answer"] = show(answer)
                self.info["state"] = self.state
                partner.event(self.number, "< " + entry["answer"])
                partner.save()
            self.send(answer)
            if entry["kind"] == "CLOSEPORT" and rule is None:
                # The editor closes after this answer; the partner closes too.
                self.close("closeport")
                return
            if rule is not None and rule.get("then") == "drop":
                self.close("drop")
                return

    @staticmethod
    def kind(message):
        if message in FIXED_MESSAGES:
            return FIXED_MESSAGES[message]
        for prefix, name in ((b"$INFO$", "INFO"), (b"$ERROR$", "ERROR"), (b"$DATACRYPT$", "DATACRYPT"),
                             (b"$BUFFLEN$", "BUFFLEN")):
            if message.startswith(prefix):
                return name
        if b"=" in message and message.split(b"=", 1)[0].isalnum():
            return "HEADER-LINE"
        return "UNKNOWN"

    @staticmethod
    def shown(message):
        if message.startswith(b"$BUFFLEN$"):
            return show(message[:PREFIX_LEN]) + " " + show(message[PREFIX_LEN:], SHOWN_DATA)
        if message.startswith(b"$DATACRYPT$"):
            return show(message, 21 + SHOWN_DATA)
        return show(message)

    # -- the protocol --------------------------------------------------------

    def handle(self, message):
        """Processes one message and gives the answer."""
        kind = self.kind(message)
        try:
            if self.state == "new" and kind != "INFO":
                raise Refuse("%s before $INFO$" % kind)
            handler = getattr(self, "on_" + kind.replace("-", "_").lower())
            return handler(message)
        except Refuse as why:
            self.partner.error(self.number, str(why))
            if self.write is not None and self.write["status"] == "open":
                self.end_write("failed")
            return ("-ERR " + str(why)).encode("latin-1")[:ANSWER_MAX]

    def refused(self, kind):
        """A message the scenario answers negatively: its write-back ends."""
        if self.write is not None and self.write["status"] == "open" and kind in (
                "HEADER-START", "HEADER-LINE", "HEADER-END", "DATA", "DATACRYPT", "BUFFLEN", "EOF"):
            self.end_write("refused")

    # Positive answers are "+OK" alone (the stamp follows it only for
    # "$LASTUPD$"); negative ones the code "-ERR", a blank and the reason.

    def on_info(self, message):
        if self.state != "new":
            raise Refuse("second $INFO$")
        rest = message[len(b"$INFO$"):].decode("latin-1")
        version, hashmark, destination = rest.partition("#")
        self.info["info"] = {"version": version, "destination": destination if hashmark else None}
        if version != self.partner.version:
            self.partner.error(self.number, "$INFO$ names version %r, the header %r" % (version, self.partner.version))
        if bool(hashmark) != version_above(self.partner.version, "1.0.0.0"):
            self.partner.error(self.number, "$INFO$ %s a destination for version %s" %
                               ("has" if hashmark else "lacks", self.partner.version))
        self.state = "ready"
        return b"+OK"

    def on_error(self, message):
        self.info.setdefault("errors_sent", []).append(show(message[len(b"$ERROR$"):]))
        return b"+OK"

    def on_closeport(self, _message):
        # Answered, then the partner closes its side too (see serve).
        self.abandon("$CLOSEPORT$")
        self.state = "closed"
        return b"+OK"

    def on_lastupd(self, _message):
        # A write-back ends with $EOF$ and then asks the stamp; one that was
        # still open gave up (the editor sends no $EOF$ after a failure).
        self.abandon("$LASTUPD$")
        if self.write is not None and self.write["status"] == "complete" and self.write["stamp_asked"] is None:
            self.write["stamp_asked"] = self.partner.stamp
        return b"+OK" + self.partner.stamp.encode("latin-1")

    def on_header_start(self, _message):
        # A write-back that failed on the editor's side sends no "$EOF$"; the
        # next one simply starts again.
        self.abandon("a new KALW-HEADER-START")
        self.write = {"conn": self.number, "mode": None, "status": "open", "header": [], "records": 0,
                      "record_bytes": 0, "blocks": 0, "units": 0, "records_file": None, "packer": None,
                      "problems": [], "stamp_asked": None, "_records": [], "_carry": b"", "_reader": None}
        with self.partner.lock:
            self.partner.writes.append(self.write)
        self.state = "header"
        return b"+OK"

    def on_header_line(self, message):
        if self.state != "header":
            raise Refuse("header line outside a write-back header: %s" % show(message))
        self.write["header"].append(message.decode("latin-1"))
        return b"+OK"

    def on_header_end(self, _message):
        if self.state != "header":
            raise Refuse("KALW-HEADER-END outside a write-back header")
        self.check_header()
        self.state = "header-done"
        return b"+OK"

    def check_header(self):
        """The keys the editor must send back, in its order, with the handed values."""
        partner = self.partner
        keys = []
        for line in self.write["header"]:
            key, _, value = line.encode("latin-1").partition(b"=")
            keys.append(key)
            width = FIELD_WIDTH.get(key)
            if key in partner.handed and width is not None:
                expected = partner.handed[key].encode("latin-1")[:width - 1]
                if value != expected:
                    self.problem("header line %s= is %r, handed %r" % (key.decode(), value.decode("latin-1"),
                                                                       expected.decode("latin-1")))
        expected_keys = [b"FILE", b"ID", b"HOST"]
        if version_above(partner.version, "1.1.0.0"):
            expected_keys.append(b"CODE")
        if version_above(partner.version, "1.1.0.1"):
            expected_keys.append(b"KALWVERS")
        # LASTUPD= is sent only when the editor knows a stamp: not required.
        if keys not in (expected_keys, expected_keys + [b"LASTUPD"]):
            self.problem("header keys %s, expected %s (version %s)" % (
                [k.decode("latin-1") for k in keys], [k.decode() for k in expected_keys], partner.version))

    def on_data(self, _message):
        if self.state != "header-done":
            raise Refuse("$DATA$ outside a write-back")
        self.write["mode"] = "plain"
        self.state = "data"
        return b"+OK"

    def on_datacrypt(self, message):
        if self.state != "header-done":
            raise Refuse("$DATACRYPT$ outside a write-back")
        self.write["mode"] = "packed"
        digits = message[11:21]
        if len(digits) != 10 or not digits.isdigit() or int(digits) != len(message) - 21:
            raise Refuse("$DATACRYPT$ length %s does not fit its %d header bytes" % (show(digits), len(message) - 21))
        try:
            head = fsend_packer.parse_header(message[21:])
            self.write["packer"] = {k: (show(v) if isinstance(v, bytes) else v) for k, v in head.items()}
            self.write["_reader"] = fsend_packer.StreamReader(head, self.partner.cipher)
        except fsend_packer.UnpackError as fault:
            raise Refuse("packer header: %s" % fault) from None
        # What the editor's packed write-back must announce.
        for field, value in (("kind", "B"), ("mode", "B"), ("flag1", "W"), ("flag2", "B"), ("version", "1.0.4"),
                             ("data_length", 0), ("padding_clean", True)):
            if head[field] != value:
                self.problem("packer header %s is %r, expected %r" % (field, head[field], value))
        if self.write["_reader"].password_result:
            self.problem("packer name %r is no name text with four dots" % show(head["name"]))
        self.state = "data"
        return b"+OK"

    def on_bufflen(self, message):
        if self.state != "data":
            raise Refuse("$BUFFLEN$ outside the data of a write-back")
        digits = message[9:PREFIX_LEN]
        if len(digits) != 10 or not digits.isdigit() or int(digits) != len(message):
            raise Refuse("$BUFFLEN$ length %s does not match the message's %d bytes" % (show(digits), len(message)))
        write = self.write
        write["blocks"] += 1
        payload = message[PREFIX_LEN:]
        if write["mode"] == "plain":
            if len(message) > PLAIN_BLOCK_MAX:
                self.problem("data block %d of %d bytes is larger than %d" % (write["blocks"], len(message),
                                                                             PLAIN_BLOCK_MAX))
            self.take_data(payload, "data block %d" % write["blocks"])
            return b"+OK"
        if len(payload) > PART_MAX:
            self.problem("part %d of %d bytes is larger than %d" % (write["blocks"], len(payload), PART_MAX))
        try:
            unit = write["_reader"].part(payload)
        except fsend_packer.UnpackError as fault:
            raise Refuse("packed part %d: %s" % (write["blocks"], fault)) from None
        if unit is None:
            if len(payload) != PART_MAX:
                self.problem("part %d of an unfinished unit has %d bytes, not %d" % (write["blocks"], len(payload),
                                                                                    PART_MAX))
            return b"+OK"
        write["units"] += 1
        if len(unit) > PACKED_BUFFER_MAX:
            self.problem("unit %d unpacks to %d bytes, more than the %d of a buffer" % (write["units"], len(unit),
                                                                                       PACKED_BUFFER_MAX))
        self.take_data(unit, "unit %d" % write["units"])
        return b"+OK"

    def take_data(self, data, where):
        """Rebuilds records: 2-byte big-endian lengths that count themselves.

        The editor fills each data block, and each buffer it packs, with whole
        records only.  A record that crosses a block or unit is reported, and
        still joined, so that the records stay comparable.  Packed units hold
        the same record form as plain blocks.
        """
        write = self.write
        if not data and write["mode"] == "plain":
            self.problem("%s carries no record" % where)
        data = write["_carry"] + data
        pos = 0
        while len(data) - pos >= 2:
            length = int.from_bytes(data[pos:pos + 2], "big")
            if length < 2:
                raise Refuse("record length %d in %s" % (length, where))
            if length > len(data) - pos:
                break
            write["_records"].append(data[pos + 2:pos + length])
            write["records"] += 1
            write["record_bytes"] += length - 2
            pos += length
        write["_carry"] = data[pos:]
        if write["_carry"]:
            self.problem("a record crosses the end of %s (%d bytes left over)" % (where, len(write["_carry"])))

    def on_eof(self, _message):
        if self.state != "data":
            raise Refuse("$EOF$ outside the data of a write-back")
        write = self.write
        if write["_carry"]:
            raise Refuse("data end inside a record (%d bytes left over)" % len(write["_carry"]))
        if write["mode"] == "packed" and write["_reader"].unit_open():
            raise Refuse("data end inside packed unit %d" % write["_reader"].unit_number)
        partner = self.partner
        with partner.lock:
            number = sum(1 for w in partner.writes if w["status"] == "complete") + 1
            data = records_bytes(write["_records"])
            path = "%s.%d.records" % (partner.opts.result, number)
            write_atomic(path, data)
            write_atomic(partner.opts.result + ".records", data)
            write["records_file"] = path
            partner.stamp = partner.next_stamp(number)
        self.end_write("complete")
        self.state = "ready"
        return b"+OK"

    def on_unknown(self, message):
        raise Refuse("unknown message %s" % show(message, 80))

    # -- write-back bookkeeping ----------------------------------------------

    def problem(self, text):
        self.write["problems"].append(text)
        self.partner.error(self.number, text)

    def end_write(self, status):
        self.write["status"] = status
        self.write["_reader"] = None
        if self.state != "closed":
            self.state = "ready"

    def abandon(self, why):
        if self.write is not None and self.write["status"] == "open":
            self.partner.event(self.number, "* write-back abandoned: " + why)
            self.end_write("abandoned")


def load_scenario(text):
    if not text:
        return {}
    if text.lstrip().startswith("{"):
        return json.loads(text)
    with open(text, encoding="utf-8") as src:
        return json.load(src)


def parse_args(argv):
    parser = argparse.ArgumentParser(description="FSEND sending partner for tests")
    parser.add_argument("--hand", required=True)
    parser.add_argument("--hand-format", choices=("records", "lines"), default="records")
    parser.add_argument("--out", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--result", required=True)
    parser.add_argument("--scenario", default="")
    parser.add_argument("--lenfield", type=int, choices=(2, 4), default=4)
    parser.add_argument("--version", default="1.1.0.2")
    parser.add_argument("--host", default="localhost")
    parser.add_argument("--file-name")
    parser.add_argument("--id", default="KALWTEST")
    parser.add_argument("--code")
    parser.add_argument("--lastupd", default="STAMP-0001")
    parser.add_argument("--ipaddr", action="append")
    parser.add_argument("--destination")
    parser.add_argument("--recform")
    parser.add_argument("--isam")
    parser.add_argument("--buflen")
    parser.add_argument("--utf", action="store_true")
    parser.add_argument("--crypt", action="store_true")
    parser.add_argument("--no-port", action="store_true")
    parser.add_argument("--cipher-subst")
    parser.add_argument("--cipher-suffix")
    parser.add_argument("--cipher-check")
    parser.add_argument("--connections", type=int, default=0, help="end after this many connections (0: no limit)")
    parser.add_argument("--max-seconds", type=float, default=900.0, help="bounds a hung test")
    opts = parser.parse_args(argv)
    if opts.file_name is None:
        opts.file_name = os.path.basename(opts.out)
    if opts.ipaddr is None:
        opts.ipaddr = ["127.0.0.1"]
    return opts


def main(argv=None):
    opts = parse_args(argv)
    try:
        return run(opts, load_scenario(opts.scenario))
    except (OSError, ValueError) as fault:
        print("fsend_partner: %s" % fault, file=sys.stderr)
        return 2


def run(opts, scenario):
    records = read_hand(opts.hand, opts.hand_format)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    port = listener.getsockname()[1]
    listening = scenario.get("listen", True)
    if listening:
        listener.listen(8)
    # A bound socket that does not listen keeps the port taken and refuses.
    partner = Partner(opts, scenario, port)
    if "header_lines" in scenario:
        lines = [line.replace("{port}", str(port)) for line in scenario["header_lines"]]
        partner.take_header(lines)
    else:
        lines = header_lines(opts, port)
    extra = scenario.get("header_extra", [])
    if extra:
        lines = lines[:-1] + extra + lines[-1:]
    text_code = "utf-8" if opts.utf else "latin-1"
    write_atomic(opts.out, records_bytes([line.encode(text_code) for line in lines] + records, opts.lenfield))
    partner.save()

    def stop(_signum, _frame):
        partner.stop.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    write_atomic(opts.port_file, b"%d\n" % port)
    deadline = time.monotonic() + opts.max_seconds
    listener.settimeout(POLL)
    sessions = []
    number = 0
    while not partner.stop.is_set():
        if time.monotonic() > deadline:
            partner.error(0, "partner ended after --max-seconds %g" % opts.max_seconds)
            break
        if opts.connections and partner.closed_connections >= opts.connections:
            break
        if not listening:
            partner.stop.wait(POLL)
            continue
        try:
            sock, _addr = listener.accept()
        except socket.timeout:
            continue
        number += 1
        session = Session(partner, sock, number)
        sessions.append(session)
        session.start()
    partner.stop.set()
    for session in sessions:
        session.join(5)
    listener.close()
    with partner.lock:
        partner.finished = True
        partner.save()
        partner.log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
