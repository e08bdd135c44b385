"""Diagnostics the openFT test peer sends, and the messages a client must show
for them.

A host says why it refuses or breaks off: a reason byte in S_REJECT and
S_DISCONNECT, a 16-bit diagnostic code in S_ABORT_DEMAND (or a submission
failure code when its flag byte has 0x02) and in the DDD group of
S_OPEN_REPLY, and free text in DDD_further_details. expected_messages() and
friends give the (level, text) lines a client shows for them, worked out here
independently of any client, so a test can compare.

Diagnostic code: group g = bits 12-15; g 0-7 refer to a parameter (group p =
bits 6-11, number n = bits 0-5); g 15 carries a failure type in bits 0-11;
g 14 means no error.
"""

import openft_elements as elements
import openft_pdu as pdu
from openft_codes import ebc_text

REASONS = {
    0: "Keine Ursache angegeben",
    1: "Normaler Verbindungsabbau",
    2: "Betriebsmittelengpass",
    3: "Betriebsmittelengpass, Verbindung wird später von\nablehnender Instanz aufgebaut",
    4: "Initialisierung nicht abgeschlossen",
    5: "SHUTDOWN in Durchführung",
    6: "Die anfordernde Instanz ist unbekannt",
    7: "Protokollfehler",
    8: "Transportfehler",
    9: "Systemfehler",
    10: "Reserviert für SN 77309 Teil 5",
    11: "Verbindung wird ohne Verschlüsselung nicht akzeptiert",
    12: "Verschlüsselungsalgorithmus wird nicht akzeptiert",
    13: "Fehler bei der Verschlüsselung",
    14: "Authentifizierungsfehler",
    15: "Schlüssel mit angegebener Länge und Referenz nicht gefunden",
    16: "Datenintegritätsprüfung zeigt einen Fehler an",
    17: "Identifikation der Initiatorinstanz wird nicht akzeptiert",
}
SUBMISSION = {
    0: "Ursache nicht angegeben",
    1: "Falscher Parameterwert",
    2: "Verarbeitungsfehler",
    3: "Betriebsmittelengpass",
    4: "FJAM-Benutzer unbekannt",
    5: "Submission-Identifizierung existiert nicht",
    6: "Submission-Auftrag durch Benutzer oder Operateur gelöscht",
    7: "Submission-Auftrag wird nach Wiederaufnahme ohne Verschlüsselung\nbzw. Datenintegritätsprüfung nicht fortgeführt",
}
GROUPS = {
    0: "Protokollelement bzw. Parameter nicht definiert",
    1: "Protokollelement bzw. Parameter nicht unterstützt",
    2: "Protokollelement bzw. Parameter unerwartet",
    3: "Parameterwert syntaktisch unzulässig:\na) bei Bitfolgen und Binärzahlen im Sinne\n   des NDMS-Benutzerdienstprotokolls,\nb) bei Zeichenfolgen bzw. Pfadnamen im Sinne der NDMS-Instanz",
    4: "Parameterwert semantisch unzulässig im Sinne der NDMS-Instanz",
    5: "Protokollelement bzw. Parameter fehlt",
    6: "Protokollelement bzw. Parameter verdoppelt",
    7: "Mehrfach angebbare Parameter zu häufig",
    8: "Parameterwert zu lang",
    9: "reserviert",
    10: "reserviert",
    11: "reserviert",
    12: "Die Folgeverarbeitung konnte nicht erfolgreich durchgeführt werden",
    13: "Ablehnung eines Protokollelementes bestätigt",
    14: "(Default) Protokollelement fehlerfrei verarbeitet",
    15: "Protokoll-neutraler Fehler",
}
FAILURE_TYPES = {
    0: "Dateiverwaltungs-Auftrag durchgeführt",
    1: "Dateiübertragungs-Auftrag bzw.\nDateiverzeichnisübertragungs-Auftrag abgebrochen",
    2: "Betriebsmittelengpaß",
    3: "Ursache unbekannt",
    4: "Fehler der NDMS-Instanz",
    5: "Fehler beim Lesen oder Schreiben von Dateieigenschaften",
    6: "Fehler beim Einrichten oder Zugreifen auf eine virtuelle\nDatei bzw. ein virtuelles Dateiverzeichnis",
    7: "Externspeicherengpaß",
    8: "Wiederaufsetzversuch fehlgeschlagen",
    9: "unzulässiger Simultanzugriff auf eine virtuelle Datei bzw.\nein virtuelles Dateiverzeichnis",
    10: "Abbildungsfehler zwischen den Benutzerdienstprotokollen\nNEABD.S und NEABF.S",
    11: "virtuelle Datei ist zu groß",
    12: "virtuelles Dateiverzeichnis kann nicht gelöscht werden, weil\nes nicht leer ist",
    13: "virtuelle Datei bzw. virtuelles Dateiverzeichnis kann nicht\nunbenannt werden, da der neu zu vergebende Name zu einem\nanderen Dateisystem gehört",
    14: "Vorverarbeitung kann nicht erfolgreich durchgeführt werden",
    15: "NDMS-Instanz ist für den Benutzer nicht berechtigt",
    16: "virtuelle Datei oder virtuelles Dateiverzeichnis kann nicht\neingerichtet werden",
    17: "Home-Verzeichnis nicht gefunden",
    18: "virtuelle Datei oder virtuelles Dateiverzeichnis nicht verfügbar",
    19: "Attribute der virtuellen Datei passen nicht zu Auftragsparametern",
    20: "CCS-Name unbekannt",
    21: "übergeordnetes Dateiverzeichnis unbekannt",
    22: "virtuelle Datei oder virtuelles Dateiverzeichnis existiert bereits",
    23: "Übertragung von Dateigenerationsgruppen nicht unterstützt",
    24: "Struktur der virtuellen Datei nicht unterstützt",
    25: "transparente Übertragung nicht unterstützt",
    26: "Keine Erweiterung der virtuellen Datei bei transparenter Übertragung",
    27: "Benutzer ist für den Zugriff nicht berechtigt",
    28: "Fehler in der Struktur der virtuellen Datei",
    29: "virtuelle Datei erlaubt nur lesenden Zugriff",
}
PARAM_NAMES = (
    "VFD", "UAD", "FHD", "FTD", "PFD", "DDD", "FILE_ID", "OWNER_ID", "FILE_GROUP_ID",
    "READ_PASSWORD", "EXTEND_PASSWORD", "UPDATE_PASSWORD", "EXECUTE_PASSWORD",
    "EXISTING_PASSWORDS", "ACCESS_MODE", "SHARE", "RETENTION_PERIOD", "STRUCTURE_UNIT",
    "NEW_FILE_ID", "MANAGEMENT_PASSWORD", "FILE_VERSION", "FILE_VARIANT",
    "FILE_CONTENT_CLASS", "CREATION_DATE", "FILE_DIRECTORY_ID", "USER_ID", "USER_ACCOUNT",
    "USER_PASSWORD", "NEW_USER_ID", "NEW_USER_PASSWORD in UAD", "DEVICE_TYPE",
    "VOLUME_DESCRIPTION", "TERM_ACTION", "WRITE_MODE", "GROUP_INDEX", "PARTIAL_FILE",
    "MAX_FILE_SIZE", "TU_LEVEL", "TU_MAX_SIZE", "COMPRESSION", "SYSTEM_TYPE",
    "SYSTEM_FEATURES", "LEVEL_NUMBER", "SIZE", "ADDR_METHOD", "DATA_TYPE", "KEY",
    "OBJECT_ID", "AUTHORIZATION", "FAILURE_OBJECT_ID", "FILE_ID", "CONSOLE_ID",
    "TERMINAL_ID", "LIST_ID", "EVENT_ID", "RESULT_DEVICES", "OBJECT_HANDLING",
    "STRUCTURE_LEVEL_NUMBER", "KEY_NUMBER", "START_LIMIT", "END_LIMIT", "NUMBER",
    "ORGANIZATION", "DESCRIPTION", "USER_ID", "USER_ACCOUNT",
    "USER_PASSWORD in Authorization", "VERSION", "ELEMENT_SUBSET", "PARAMETER_SUBSET",
    "RECURSION_SUBSET", "PROTOCOL_DIAGNOSE", "SYSTEM_DIAGNOSE", "LEVELS", "KEYS",
    "PARTIAL_KEYS", "VOLUMES",
)

assert len(PARAM_NAMES) == 77

# Where each parameter group p (1-13) starts in PARAM_NAMES (1-based).
PARAM_GROUP_START = {1: 1, 2: 7, 3: 26, 4: 31, 5: 38, 6: 43, 7: 48, 8: 58, 9: 62, 10: 65,
                     11: 68, 12: 72, 13: 74}

# Parameter references with a message of their own: (p, n) -> text; n None = any.
_ACCESS = "Kennung, Account oder Passwort unzulaessig"
SPECIAL_PARAMS = {
    (1, 2): _ACCESS,
    (2, 1): "Datei im Partnerrechner nicht vorhanden",
    (2, 4): "Datei lese- / schreibgeschuetzt oder nicht vorhanden",
    (2, 6): "Datei lese- / schreibgeschuetzt oder nicht vorhanden",
    (2, 19): "Keine Dateien entsprechen den Suchkriterien",
    (3, None): _ACCESS,
    (4, 4): "Datei im Partnerrechner bereits vorhanden",
}

GROUP_OK = 14
GROUP_NEUTRAL = 15
PASSWORD_AGAIN = 0x4084   # semantic error in the file password: ask for it again


def diag_code(group, p=0, n=0):
    """A parameter-reference code (groups 0-13)."""
    return ((group & 0xF) << 12) | ((p & 0x3F) << 6) | (n & 0x3F)


def failure_code(failure_type):
    """A protocol-neutral code (group 15) with a failure type."""
    return (GROUP_NEUTRAL << 12) | (failure_type & 0xFFF)


def split_code(code):
    return {"group": code >> 12, "p": (code >> 6) & 0x3F, "n": code & 0x3F,
            "type": code & 0xFFF}


def _lines(text, level):
    return [{"level": level, "text": line} for line in text.split("\n")]


def param_name(p, n):
    """Name of parameter n of group p, or None when the reference runs past the list."""
    if p not in PARAM_GROUP_START or n < 1:
        return None
    i = PARAM_GROUP_START[p] + n - 1
    return PARAM_NAMES[i - 1] if i <= len(PARAM_NAMES) else None


def param_messages(p, n):
    if p == 0 or n == 0:
        return [{"level": 1, "text": "Parameter  %d/%d  Zero = fehlerhaft: " % (p, n)}]
    special = SPECIAL_PARAMS.get((p, n), SPECIAL_PARAMS.get((p, None)))
    if special:
        return [{"level": 1, "text": special}]
    name = param_name(p, n)
    head = "Parameter  %d/%d  fehlerhaft: " % (p, n)
    if name is None:
        # No name: how the client shows it is its own choice; the head is fixed.
        return [{"level": 1, "prefix": head}]
    return [{"level": 1, "text": head + name}]


def diagnose_messages(code):
    """(messages, failure) a client shows for a diagnostic code."""
    c = split_code(code)
    g = c["group"]
    if g == GROUP_OK:
        return [], 0
    msgs = _lines(GROUPS[g], 1)
    if g <= 7:
        if c["p"] > 13:
            msgs.append({"level": 1, "text": "Parameter Group / Type = %X / %X" % (c["p"], c["n"])})
        else:
            msgs += param_messages(c["p"], c["n"])
    elif g == GROUP_NEUTRAL:
        t = c["type"]
        if t > 29:
            msgs.append({"level": 1, "text": "Failure Type = %X" % t})
        else:
            msgs += _lines(FAILURE_TYPES[t], 9 if t == 0 else 1)
    return msgs, 1


def submission_messages(code):
    i = code & 0xFFF
    if i not in SUBMISSION:
        return [{"level": 1, "open": "submission code %d has no text" % i}]
    return [{"level": 1, "text": SUBMISSION[i]}]


def reason_messages(reason, level=1):
    if reason not in REASONS:
        return [{"level": level, "open": "reason %d has no text" % reason}]
    return [{"level": level, "text": REASONS[reason]}]


# ---------------------------------------------------------------- PDUs

def ddd_specs(protocol_diagnose=None, system_diagnose=None, further_details=None):
    """A DDD group for the element encoder (None leaves an element out);
    further details are text, sent in EBCDIC."""
    children = []
    if protocol_diagnose is not None:
        children.append({"name": "DDD_protocol_diagnose",
                         "hex": (protocol_diagnose & 0xFFFF).to_bytes(2, "big").hex()})
    if system_diagnose is not None:
        children.append({"name": "DDD_system_diagnose", "hex": system_diagnose})
    if further_details is not None:
        children.append({"name": "DDD_further_details", "value": further_details})
    return [{"name": "DDD", "children": children}]


def build_abort_demand(code, submission=False, seq=0, groups=None, middle=None):
    """S_ABORT_DEMAND: code and flag byte, then, when groups are given, 20
    further bytes (middle, zero by default) and the groups without a wrapper."""
    out = pdu.header(pdu.S_ABORT_DEMAND, pdu.SAD_SUBMISSION if submission else 0, seq)
    out += (code & 0xFFFF).to_bytes(2, "big")
    if groups:
        out += bytes(middle) if middle is not None else bytes(pdu.INTEGRITY_LEN)
        out += elements.encode_spec(groups)
    return out


def build_reason_pdu(code, reason, seq=0):
    """S_REJECT or S_DISCONNECT: the reason in the flag byte."""
    return pdu.header(code, reason, seq)


def abort_demand_messages(code, submission=False, further_details=None):
    """What a client shows for an S_ABORT_DEMAND: the code's messages, then
    the further details of its DDD group when they are not empty."""
    msgs = submission_messages(code) if submission else diagnose_messages(code)[0]
    if further_details:
        msgs.append({"level": 1, "text": further_details})
    return msgs


def ddd_messages(protocol_diagnose=None, system_diagnose=None, further_details=None):
    """What a client shows for the DDD group of an S_OPEN_REPLY (nothing when
    the group says nothing)."""
    if protocol_diagnose is None and not system_diagnose and not further_details:
        return []
    msgs = diagnose_messages(protocol_diagnose or 0)[0]
    if further_details:
        msgs.append({"level": 1, "text": further_details})
    return msgs


def describe_abort_demand(body, peer_form=True):
    """Fields of a received S_ABORT_DEMAND (for the log)."""
    out = pdu.parse_header(body)
    if len(body) >= pdu.SAD_FIXED:
        code = int.from_bytes(body[4:6], "big")
        out["diag"] = code
        out["diag_fields"] = split_code(code)
    if len(body) > pdu.SAD_GROUPS_AT:
        nodes = elements.decode_elements(body[pdu.SAD_GROUPS_AT:], elements.TOP, 1, peer_form)
        out["elements"] = nodes
        flat = elements.flatten(nodes)
        if "DDD.DDD_further_details.hex" in flat:
            out["further_details"] = ebc_text(bytes.fromhex(flat["DDD.DDD_further_details.hex"]))
    return out
