"""Element layer of the openFT test peer: the element table, the encoder and
decoder of nested elements, and PDUs of elements.

An element is {code: 1 byte; length: 16 bits big-endian, bit 15 set by the
sender, the low 11 bits the value length; value}. Groups (types N and L) hold
child elements; leaves are integers (I), strings (S, P; EBCDIC), byte strings
(B) and volume entries (V). The level-1 groups of a PDU sit inside wrapper
elements.

Three uses:
- decode_elements() turns received bytes into a tree of nodes (name, type,
  value, raw hex, anomalies) and flatten() into "GROUP.ELEMENT" paths for checks;
- encode_spec() builds elements from a scenario's JSON description, including
  deliberately broken ones (wrong length, missing flag bit, unknown codes);
- encode_area() is the reference of what a client must send for a set of
  values, a request column and a host protocol version (skipping rules of the
  letters, empty groups left out, the three copies of one description element).
"""

from openft_codes import asc_to_ebc, ebc_text

LEN_FLAG = 0x8000
LEN_MASK = 0x07FF       # a receiver counts only the low 11 bits
MAX_VALUE = LEN_MASK

# level, code, name, type, maximum length, letters of columns 0-19, versions.
TABLE = (
    (1, 5, "PFD", "N", 4, "PPPPPPPPPPPPPPPPPPPP", 0, 255),
    (2, 1, "PFD_version", "I", 1, "PPPPPPPPPPPPPPPPPPPP", 0, 255),
    (2, 2, "PFD_element_subset", "B", 4, "PPPPPPPPPPPPPPPPPPPP", 0, 255),
    (2, 3, "PFD_parameter_subset", "B", 4, "PPPPPPPPPPPPPPPPPPPP", 0, 255),
    (2, 4, "PFD_recursion_subset", "N", 4, "PPPPPPPPPPPPPPPPPPPP", 0, 255),
    (3, 1, "PFD3_levels", "I", 1, "WWWWWWWWWWWWWWWWWWWW", 0, 255),
    (3, 2, "PFD3_keys", "I", 1, "WWWWWWWWWWWWWWWWWWWW", 0, 255),
    (3, 3, "PFD3_partial_keys", "B", 4, "WWWWWWWWWWWWWWWWWWWW", 0, 255),
    (3, 4, "PFD3_volumes", "I", 1, "WWWWWWWWWWWWWWWWWWWW", 0, 255),
    (1, 1, "VFD", "N", 4, "PPWPPPPPPPPPPPP-P-P-", 0, 255),
    (2, 1, "VFD_file_id", "P", 512, "WGWGPGPGPGPGWG------", 0, 255),
    (2, 13, "VFD_new_file_id", "P", 512, "----------CG------C-", 0, 255),
    (2, 2, "VFD_owner_id", "S", 32, "WGWGWTWGWGWGWGW-W-W-", 0, 255),
    (2, 3, "VFD_file_group_id", "P", 512, "WGWGWGWGWGWGWG----W-", 0, 255),
    (2, 15, "VFD_file_version", "S", 16, "WTWTWTWTWTWT------W-", 0, 255),
    (2, 16, "VFD_file_variant", "S", 8, "WTWTWTWTWTWT------W-", 0, 255),
    (2, 17, "VFD_file_content_class", "S", 8, "WTWTWTWTWTWT------W-", 0, 255),
    (2, 18, "VFD_creation_date", "B", 8, "WTWTWTWTWTWTWTW-W-W-", 0, 255),
    (2, 19, "VFD_file_directory_id", "P", 512, "------------PGP-P-P-", 0, 255),
    (2, 4, "VFD_read_password", "S", 19, "W-W---W---C-W-W-W-C-", 0, 255),
    (2, 5, "VFD_extend_password", "S", 19, "W-----W---C---W-W-C-", 0, 255),
    (2, 6, "VFD_update_password", "S", 19, "W-----W---C---W-W-C-", 0, 255),
    (2, 7, "VFD_execute_password", "S", 19, "W-----W---C---W-W-C-", 0, 255),
    (2, 14, "VFD_management_password", "S", 19, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 8, "VFD_existing_passwords", "B", 4, "-----P-------P------", 0, 255),
    (2, 9, "VFD_access_mode", "B", 4, "W--W-PW---C--W----C-", 0, 255),
    (2, 10, "VFD_share", "B", 4, "W----PW---C--PW---C-", 0, 255),
    (2, 20, "VFD_ccs_name", "S", 8, "WWWWWW------WW------", 10, 255),
    (2, 21, "VFD_availability", "B", 2, "WWWWWW------WW------", 10, 255),
    (2, 11, "VFD_retention_period", "I", 2, "W----PW---C---W---C-", 0, 255),
    (2, 12, "VFD_structure_unit_0", "L", 4, "W-WP-PW-------------", 255, 255),
    (3, 1, "VFD3_level_number_0", "I", 1, "P-PP-PP-------------", 255, 255),
    (3, 2, "VFD3_size_0", "B", 10, "P-PP-PP-------------", 255, 255),
    (3, 3, "VFD3_addr_method_0", "B", 2, "P-PP-PP-------------", 255, 255),
    (3, 4, "VFD3_data_type_0", "B", 2, "P-PP-PP-------------", 255, 255),
    (3, 5, "VFD3_key_0", "N", 4, "W-WW-WW-------------", 255, 255),
    (4, 1, "VFD4_number_0", "I", 1, "P-PP-PP-------------", 255, 255),
    (4, 2, "VFD4_organization_0", "S", 16, "W-WW-WW-------------", 255, 255),
    (4, 3, "VFD4_description_0", "B", 4, "W-WW-WW-------------", 255, 255),
    (2, 12, "VFD_structure_unit_1", "L", 4, "W-WP-PW-------------", 0, 255),
    (3, 1, "VFD3_level_number_1", "I", 1, "P-PP-PP-------------", 0, 255),
    (3, 2, "VFD3_size_1", "B", 10, "P-PP-PP-------------", 0, 255),
    (3, 3, "VFD3_addr_method_1", "B", 2, "P-PP-PP-------------", 0, 255),
    (3, 4, "VFD3_data_type_1", "B", 2, "P-PP-PP-------------", 0, 255),
    (3, 5, "VFD3_key_1", "N", 4, "W-WW-WW-------------", 0, 255),
    (4, 1, "VFD4_number_1", "I", 1, "W-WW-WW-------------", 0, 255),
    (4, 2, "VFD4_organization_1", "S", 16, "W-WW-WW-------------", 0, 255),
    (4, 3, "VFD4_description_1", "B", 4, "W-WW-WW-------------", 0, 255),
    (2, 12, "VFD_structure_unit_2", "L", 4, "W-WP-PW-------------", 0, 255),
    (3, 1, "VFD3_level_number_2", "I", 1, "P-PP-PP-------------", 0, 255),
    (3, 2, "VFD3_size_2", "B", 10, "P-PP-PP-------------", 0, 255),
    (3, 3, "VFD3_addr_method_2", "B", 2, "P-PP-PP-------------", 0, 255),
    (3, 4, "VFD3_data_type_2", "B", 2, "P-PP-PP-------------", 0, 255),
    (3, 5, "VFD3_key_2", "N", 4, "W-WW-WW-------------", 0, 255),
    (4, 1, "VFD4_number_2", "I", 1, "W-WW-WW-------------", 0, 255),
    (4, 2, "VFD4_organization_2", "S", 16, "W-WW-WW-------------", 0, 255),
    (4, 3, "VFD4_description_2", "B", 4, "W-WW-WW-------------", 0, 255),
    (1, 2, "UAD", "N", 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 1, "UAD_user_id", "S", 67, "P-P-P-P-P-P-P-P-P-P-", 0, 255),
    (2, 2, "UAD_user_account", "S", 16, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 3, "UAD_user_password", "S", 19, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 4, "UAD_new_user_id", "S", 16, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 5, "UAD_new_user_password", "S", 19, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (1, 3, "FHD", "N", 4, "PWWWWWWWWWWWWWW-W-W-", 0, 255),
    (2, 1, "FHD_device_type", "S", 16, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 2, "FHD_volume_description", "V", 160, "WGWGWGWGWGWGWGW-W-W-", 0, 255),
    (2, 3, "FHD_term_action", "N", 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 2, "FHD3_authorization", "N", 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (4, 1, "FHD4_user_id", "S", 16, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (4, 2, "FHD4_user_account", "S", 16, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (4, 3, "FHD4_user_password", "S", 19, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 1, "FHD3_object_id", "P", 1256, "W-W-W-W-W-W-W-W-W-W-", 0, 1255),
    (3, 3, "FHD3_failure_object_id", "P", 1256, "W-W-W-W-W-W-W-W-W-W-", 0, 1255),
    (3, 10, "FHD3_object_handling", "P", 256, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 4, "FHD3_file_id", "P", 256, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 5, "FHD3_console_id", "P", 256, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 6, "FHD3_terminal_id", "P", 32, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 7, "FHD3_list_id", "P", 32, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 8, "FHD3_event_id", "P", 32, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (3, 9, "FHD3_result_devices", "B", 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255),
    (2, 4, "FHD_write_mode", "B", 4, "P-------------------", 0, 255),
    (2, 5, "FHD_group_index", "B", 4, "W--W----------------", 0, 255),
    (2, 6, "FHD_partial_file", "N", 4, "W-W-----------------", 0, 255),
    (3, 1, "FHD3_structure_level_no", "I", 1, "W-W-----------------", 0, 255),
    (3, 2, "FHD3_key_number", "I", 1, "W-W-----------------", 0, 255),
    (3, 3, "FHD3_start_limit", "B", 32, "W-W-----------------", 0, 255),
    (3, 4, "FHD3_end_limit", "B", 32, "W-W-----------------", 0, 255),
    (2, 7, "FHD_max_file_size", "I", 4, "W--W-WW---C-------C-", 0, 255),
    (1, 4, "FTD", "N", 4, "PPPP-P------PP------", 0, 255),
    (2, 1, "FTD_tu_level", "I", 1, "PM-P----------------", 0, 255),
    (2, 2, "FTD_tu_max_size_v0-8", "I", 2, "PMPM--------PM------", 0, 8),
    (2, 2, "FTD_tu_max_size_v9-255", "I", 4, "PMPM--------PM------", 9, 255),
    (2, 3, "FTD_compression", "B", 10, "PMPM----------------", 0, 255),
    (2, 4, "FTD_system_type", "I", 1, "PPPP-P------PP------", 0, 255),
    (2, 5, "FTD_system_features", "N", 4, "WWWW-W------WW------", 0, 255),
    (3, 1, "FTD_file_type", "B", 1, "WWWW-W------WW------", 0, 255),
    (3, 2, "FTD_file_size_in_blocks", "I", 4, "WWWW-W------WW------", 0, 255),
    (3, 3, "FTD_buffer_size", "I", 2, "WWWW-W------WW------", 0, 255),
    (3, 4, "FTD_value_prop", "B", 1, "WWWW-W------WW------", 0, 255),
    (3, 5, "FTD_ft_bs_x", "B", 3, "WWWW-W------WW------", 0, 255),
    (3, 7, "FTD_blkctrl", "B", 1, "WWWW-W------WW------", 0, 255),
    (1, 6, "DDD", "N", 4, "-P-P-P-P-P-P-P-P-P-P", 0, 255),
    (2, 1, "DDD_protocol_diagnose", "B", 2, "-P-P-P-P-P-P-P-P-P-P", 0, 255),
    (2, 2, "DDD_system_diagnose", "B", 32, "-W-W-W-W-W-W-W-W-W-W", 0, 255),
    (2, 3, "DDD_further_details", "P", 128, "-W-W-W-W-W-W-W-W-W-W", 10, 255),
    (1, 7, "POFD", "N", 4, "--------------------", 9, 255),
    (2, 1, "POFD_neabd_options", "B", 2, "--------------------", 9, 255),
    (2, 2, "POFD_neabd_version", "I", 1, "--------------------", 9, 255),
)

WRAPPER_FILE = 1        # fetch or send
WRAPPER_ATTRIBUTES = 3
WRAPPER_DIRECTORY = 11
LEVEL1_CODES = {"VFD": 1, "UAD": 2, "FHD": 3, "FTD": 4, "PFD": 5, "DDD": 6, "POFD": 7}
TRIPLE = "VFD4_description_2"   # written three times whenever it is sent


class Row:
    __slots__ = ("index", "level", "code", "name", "type", "maxlen", "columns", "vmin",
                 "vmax", "children", "parent", "key")

    def __init__(self, index, level, code, name, typ, maxlen, columns, vmin, vmax):
        self.index, self.level, self.code, self.name = index, level, code, name
        self.type, self.maxlen, self.columns = typ, maxlen, columns
        self.vmin, self.vmax = vmin, vmax
        self.children = []
        self.parent = None
        self.key = short_name(name)


def short_name(name):
    """Name without the structure-unit suffix or the version range: the name a
    received element is shown with."""
    if name.startswith("FTD_tu_max_size"):
        return "FTD_tu_max_size"
    if name.startswith(("VFD_structure_unit", "VFD3_", "VFD4_")) and name[-2:] in ("_0", "_1", "_2"):
        return name[:-2]
    return name


def _build_rows():
    rows = [Row(i + 1, *r) for i, r in enumerate(TABLE)]
    stack = []
    top = []
    for r in rows:
        while stack and stack[-1].level >= r.level:
            stack.pop()
        if stack:
            r.parent = stack[-1]
            stack[-1].children.append(r)
        else:
            top.append(r)
        stack.append(r)
    return rows, top


ROWS, TOP = _build_rows()
BY_NAME = {r.name: r for r in ROWS}


def find_child(parent_rows, code=None, name=None):
    """The row among parent_rows with that code or (short or full) name; the
    first one when several share the code (structure unit 0's rows come first
    in the table, but a peer reads a received unit by unit 1's rows)."""
    key = short_name(name) if name is not None else None
    hits = [r for r in parent_rows if (code is not None and r.code == code)
            or (name is not None and (r.name == name or r.key == key))]
    if not hits:
        return None
    if len(hits) > 1 and hits[0].name.endswith("_0"):
        return hits[1]
    return hits[0]


# ---------------------------------------------------------------- decoding

def _leaf_value(row, value):
    t = row.type
    if t == "I":
        return int.from_bytes(value, "big") if value else 0
    if t in ("S", "P", "V"):
        return ebc_text(value)
    return value.hex()


def decode_elements(data, rows=TOP, depth=1, peer_form=False):
    """Nodes of a sequence of elements at one level. Never raises: lengths that
    do not add up end the level with an "error" node. A volume entry is the
    text alone as a client sends it, or with peer_form (what this peer sends)
    an entry number byte and the text."""
    nodes = []
    pos = 0
    data = bytes(data)
    while pos < len(data):
        if pos + 3 > len(data):
            nodes.append({"error": "element header cut (%d bytes left)" % (len(data) - pos),
                          "hex": data[pos:].hex()})
            break
        code = data[pos]
        word = int.from_bytes(data[pos + 1:pos + 3], "big")
        n = word & LEN_MASK
        node = {"code": code, "len": n, "flag": bool(word & LEN_FLAG), "depth": depth}
        anomalies = []
        if word & 0x7800:
            anomalies.append("length word 0x%04X has bits above the 11-bit length" % word)
        start = pos + 3
        if start + n > len(data):
            node["error"] = "value of %d bytes runs past its group (%d left)" % (n, len(data) - start)
            node["hex"] = data[start:].hex()
            nodes.append(node)
            break
        value = data[start:start + n]
        pos = start + n
        row = find_child(rows, code=code) if rows is not None else None
        if row is None:
            node["name"] = None
            node["hex"] = value.hex()
            anomalies.append("element code %d unknown at depth %d" % (code, depth))
        else:
            node["name"] = row.key
            node["type"] = row.type
            if row.type in ("N", "L"):
                node["children"] = decode_elements(value, row.children, depth + 1, peer_form)
            else:
                node["hex"] = value.hex()
                if row.type == "V" and peer_form and value:
                    node["entry"] = value[0]
                    value = value[1:]
                node["value"] = _leaf_value(row, value)
                if row.type == "I" and not 1 <= n <= 4:
                    anomalies.append("integer of %d bytes" % n)
                elif row.type == "I" and n != row.maxlen and not row.key == "FTD_tu_max_size":
                    anomalies.append("integer of %d bytes, the table has %d" % (n, row.maxlen))
                elif row.type in ("S", "P", "B") and n > row.maxlen:
                    anomalies.append("%d bytes, at most %d" % (n, row.maxlen))
                elif row.type == "V" and not 1 <= len(value) <= 8:
                    anomalies.append("volume entry of %d characters" % len(value))
        if anomalies:
            node["anomalies"] = anomalies
        nodes.append(node)
    return nodes


def decode_wrapped(data, peer_form=False):
    """A PDU's element part: wrapper elements, each holding level-1 groups."""
    out = []
    pos = 0
    data = bytes(data)
    while pos < len(data):
        if pos + 3 > len(data):
            out.append({"error": "wrapper header cut", "hex": data[pos:].hex()})
            break
        word = int.from_bytes(data[pos + 1:pos + 3], "big")
        n = word & LEN_MASK
        w = {"wrapper": data[pos], "len": n, "flag": bool(word & LEN_FLAG)}
        if pos + 3 + n > len(data):
            w["error"] = "wrapper of %d bytes runs past the PDU (%d left)" % (n, len(data) - pos - 3)
            w["children"] = decode_elements(data[pos + 3:], TOP, 1, peer_form)
            out.append(w)
            break
        w["children"] = decode_elements(data[pos + 3:pos + 3 + n], TOP, 1, peer_form)
        out.append(w)
        pos += 3 + n
    return out


def flatten(nodes, prefix="", out=None):
    """Paths of a node tree for checks: "VFD.VFD_file_id" for an element whose
    name occurs once under its parent, "VFD.VFD_structure_unit[1]" (counting
    from 0) for names that occur several times; unknown codes as "#<code>".
    Leaves give their value (I a number, S/P/V the text, B hex) and also
    "<path>.hex" and "<path>.len"; groups map to True."""
    if out is None:
        out = {}
    names = []
    for node in nodes:
        if "wrapper" in node:
            flatten(node.get("children", ()), prefix, out)
            names.append(None)
            continue
        name = node.get("name")
        if name is None:
            name = "#%d" % node["code"] if "code" in node else "#error"
        names.append(name)
    seen = {}
    for node, name in zip(nodes, names):
        if name is None:
            continue
        i = seen.get(name, 0)
        seen[name] = i + 1
        path = prefix + (name if names.count(name) == 1 else "%s[%d]" % (name, i))
        if "children" in node:
            out[path] = True
            flatten(node["children"], path + ".", out)
        else:
            out[path] = node.get("value", node.get("hex"))
            out[path + ".hex"] = node.get("hex")
            out[path + ".len"] = node.get("len")
    return out


def collect_anomalies(nodes, out=None):
    if out is None:
        out = []
    for node in nodes:
        for a in node.get("anomalies", ()):
            out.append(a)
        if "error" in node:
            out.append(node["error"])
        if "children" in node:
            collect_anomalies(node["children"], out)
    return out


# ---------------------------------------------------------------- encoding

def element(code, value, flag=True, length=None):
    """One element; length overrides the length field (for broken input)."""
    n = len(value) if length is None else length
    if length is None and n > MAX_VALUE:
        raise ValueError("element value of %d bytes exceeds %d" % (n, MAX_VALUE))
    word = (n & 0xFFFF) | (LEN_FLAG if flag else 0)
    return bytes((code & 0xFF,)) + (word & 0xFFFF).to_bytes(2, "big") + bytes(value)


def _text_bytes(spec):
    if "hex" in spec:
        return bytes.fromhex(spec["hex"])
    if "ascii" in spec:
        return spec["ascii"].encode("latin-1")
    return asc_to_ebc(str(spec.get("value", spec.get("text", ""))))


def _spec_value(row, spec, version):
    """The value bytes of a leaf from its scenario description."""
    if "hex" in spec:
        return bytes.fromhex(spec["hex"])
    t = row.type if row is not None else "B"
    if t == "I":
        if "width" in spec:
            width = int(spec["width"])
        elif row.key == "FTD_tu_max_size":
            width = 4 if version >= 9 else 2
        else:
            width = row.maxlen
        return (int(spec.get("value", 0)) & ((1 << (8 * width)) - 1)).to_bytes(width, "big")
    if t == "B":
        v = spec.get("value", [])
        return bytes(v) if isinstance(v, list) else bytes.fromhex(v)
    if t == "V":
        return bytes((int(spec.get("entry", 1)),)) + _text_bytes(spec)
    return _text_bytes(spec)


def encode_spec(specs, rows=TOP, version=11):
    """Elements from a scenario description: a list of
    {"name" or "code", "children": [...]} for groups and
    {"name" or "code", "value" | "text" | "ascii" | "hex", "width", "entry"} for
    leaves, each with optional "flag" (False leaves bit 15 clear), "length"
    (a wrong length field) and "repeat" (count)."""
    out = bytearray()
    for spec in specs:
        if "raw" in spec:
            out += bytes.fromhex(spec["raw"])
            continue
        row = None
        if "name" in spec:
            row = find_child(rows or (), name=spec["name"])
            if row is None:
                raise ValueError("no element %r at this place" % spec["name"])
        code = int(spec["code"]) if "code" in spec else row.code
        if "children" in spec:
            value = encode_spec(spec["children"], row.children if row else (), version)
        else:
            value = _spec_value(row, spec, version)
        one = element(code, value, spec.get("flag", True), spec.get("length"))
        out += one * int(spec.get("repeat", 1))
    return bytes(out)


def encode_wrapped(specs, wrapper=WRAPPER_FILE, version=11, flag=True):
    """A wrapper element around level-1 groups."""
    return element(wrapper, encode_spec(specs, TOP, version), flag)


def nodes_to_spec(nodes, to_peer_form=False):
    """A decoded tree as an encoder description (for echoing). to_peer_form
    puts the entry number (the place among the volume entries of one group,
    from 1) in front of each volume entry, the form a client reads."""
    specs = []
    entries = {}
    for node in nodes:
        if "code" not in node:
            continue
        if "children" in node:
            specs.append({"code": node["code"],
                          "children": nodes_to_spec(node["children"], to_peer_form)})
        elif to_peer_form and node.get("type") == "V":
            n = entries[node["code"]] = entries.get(node["code"], 0) + 1
            specs.append({"code": node["code"], "hex": "%02x%s" % (n, node.get("hex", ""))})
        else:
            specs.append({"code": node["code"], "hex": node.get("hex", "")})
    return specs


# ------------------------------------------------- reference of a client's encoding

def _area_value(values, row):
    for key in (row.name, row.key if row.name.startswith("FTD_tu_max_size") else None):
        if key is not None and key in values:
            return values[key]
    return None


def _area_bytes(row, v):
    """Bytes a client's area holds for a B, S or P value (at most the row's
    maximum length; texts in EBCDIC)."""
    if row.type == "B":
        raw = bytes(v) if isinstance(v, list) else bytes.fromhex(v or "")
    elif v is None:
        raw = b""
    else:
        raw = v if isinstance(v, bytes) else asc_to_ebc(str(v))
    return raw[:row.maxlen]


def encode_area(values, column, version, rows=TOP):
    """What a client sends for the element values of an area (by full row
    name; texts in ASCII, B values as hex or byte lists with their length, V as
    a list of up to 16 texts) in one request column at one host protocol
    version. Follows the encoder's rules: rows outside their version range or
    with "-" are skipped; letter "P" always sends, every other letter only a
    non-empty, non-zero value; a group without children is left out."""
    out = bytearray()
    for row in rows:
        if version < row.vmin or version > row.vmax:
            continue
        letter = row.columns[column]
        if letter == "-":
            continue
        always = letter == "P"
        v = _area_value(values, row)
        if row.type in ("N", "L"):
            inner = encode_area(values, column, version, row.children)
            if inner:
                out += element(row.code, inner)
        elif row.type == "I":
            n = int(v or 0)
            if n == 0 and not always:
                continue
            out += element(row.code, (n & ((1 << (8 * row.maxlen)) - 1)).to_bytes(row.maxlen, "big"))
        elif row.type == "B":
            raw = _area_bytes(row, v)
            if not any(raw) and not always:
                continue
            one = element(row.code, raw)
            out += one * (3 if row.name == TRIPLE else 1)
        elif row.type in ("S", "P"):
            raw = _area_bytes(row, v)
            if not raw and not always:
                continue
            out += element(row.code, raw)
        elif row.type == "V":
            entries = list(v or [])[:16]
            entries += [""] * (16 - len(entries))
            for e in entries:
                if e or always:
                    out += element(row.code, asc_to_ebc(e))
    return bytes(out)
