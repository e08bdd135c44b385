"""Session PDUs of the openFT test peer: codes and names, the 4-byte header
(code, flag byte, 16-bit sequence number) and where a PDU carries element
groups.

Layouts the peer knows (offsets from the PDU code byte):
- S_OPEN (0x10): 24-byte header (code, flags, seq, 8+8 name bytes, 4 time
  bytes), in protocol version 2 a 20-byte integrity value, then wrapper elements.
- S_OPEN_REPLY (0x13): 4-byte header, in version 2 a 20-byte integrity value,
  then wrapper elements.
- S_ABORT_DEMAND (0x72): header, 16-bit diagnostic code, 20 further bytes, then
  element groups without a wrapper (the receiver lays its own wrapper header
  over bytes 23-25).
- S_REJECT, S_DISCONNECT: the reason in the flag byte.
"""

NAMES = {
    0x01: "S_CONNECT (SCO)",
    0x02: "S_ACCEPT (SAC)",
    0x03: "S_REJECT (SRJ)",
    0x04: "S_DISCONNECT (SDI)",
    0x05: "S_READY (SRY)",
    0x06: "S_ALIVE (SAL)",
    0x10: "S_OPEN (SOP)",
    0x11: "S_OPEN_ACCEPT (SOA)",
    0x13: "S_OPEN_REPLY (SOY)",
    0x20: "S_RESUME (SRS)",
    0x21: "S_RESUME_ACCEPT (SRA)",
    0x30: "S_DATA (SDT)",
    0x31: "S_DATA_FRAGMENT (SDF)",
    0x40: "S_CHECKPOINT (SPT)",
    0x41: "S_CHECKPOINT_ACK (SPA)",
    0x50: "S_CLOSE (SCL)",
    0x51: "S_CLOSE_ACK (SCA)",
    0x52: "S_CLOSE_DEMAND (SCD)",
    0x60: "S_INTERRUPT (SIN)",
    0x61: "S_INTERRUPT_ACK (SIA)",
    0x62: "S_INTERRUPT_DEMAND (SID)",
    0x70: "S_ABORT (SAB)",
    0x71: "S_ABORT_ACK (SAA)",
    0x72: "S_ABORT_DEMAND (SAD)",
}

# Short names for scenarios: "S_OPEN_REPLY" -> 0x13.
CODES = {name.split(" ")[0]: code for code, name in NAMES.items()}

S_CONNECT, S_ACCEPT, S_REJECT, S_DISCONNECT, S_READY, S_ALIVE = 0x01, 0x02, 0x03, 0x04, 0x05, 0x06
S_OPEN, S_OPEN_ACCEPT, S_OPEN_REPLY = 0x10, 0x11, 0x13
S_DATA, S_DATA_FRAGMENT = 0x30, 0x31
S_CLOSE, S_CLOSE_ACK, S_CLOSE_DEMAND = 0x50, 0x51, 0x52
S_ABORT, S_ABORT_ACK, S_ABORT_DEMAND = 0x70, 0x71, 0x72

INTEGRITY_LEN = 20
SOP_HEADER = 24
SAD_FIXED = 6
SAD_GROUPS_AT = SAD_FIXED + INTEGRITY_LEN
SAD_SUBMISSION = 0x02   # flag: the code is a submission failure code


# Field decoders of PDUs that a layer above adds: code -> f(body, version) -> dict.
DECODERS = {}


def name(code):
    """Name of a PDU code as the client traces it."""
    return NAMES.get(code, "FJAM-Element %d not found" % code)


def code_of(value):
    """A PDU code from a number or a short or full name."""
    if isinstance(value, int):
        return value
    if value in CODES:
        return CODES[value]
    for code, full in NAMES.items():
        if value == full:
            return code
    raise ValueError("unknown PDU %r" % (value,))


def header(code, flags=0, seq=0):
    return bytes((code & 0xFF, flags & 0xFF)) + (seq & 0xFFFF).to_bytes(2, "big")


def elements_at(code, version):
    """Offset and wrapper form of the element part of a received PDU:
    (offset, wrapped) or None when the PDU carries no elements."""
    if code == S_OPEN:
        return (SOP_HEADER + (INTEGRITY_LEN if version == 2 else 0), True)
    if code == S_OPEN_REPLY:
        return (4 + (INTEGRITY_LEN if version == 2 else 0), True)
    if code == S_ABORT_DEMAND:
        return (SAD_GROUPS_AT, False)
    return None


def parse_header(pdu):
    """Fields of a PDU's header; short PDUs give what is there."""
    out = {"size": len(pdu)}
    if len(pdu) >= 1:
        out["code"] = pdu[0]
        out["name"] = name(pdu[0])
    if len(pdu) >= 2:
        out["flags"] = pdu[1]
    if len(pdu) >= 4:
        out["seq"] = int.from_bytes(pdu[2:4], "big")
    if len(pdu) >= 1 and pdu[0] == S_ABORT_DEMAND and len(pdu) >= SAD_FIXED:
        out["diag"] = int.from_bytes(pdu[4:6], "big")
    return out
