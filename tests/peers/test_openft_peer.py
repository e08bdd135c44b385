"""Self-tests of the openFT test peer: code tables, transport packets and
framing, fragmentation, the element coder, diagnostics, and whole scenarios
played against a small client over a real socket."""

import json
import os
import random
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import openft_codes as codes  # noqa: E402
import openft_diag as diag  # noqa: E402
import openft_elements as el  # noqa: E402
import openft_pdu as pdu  # noqa: E402
import openft_transport as tp  # noqa: E402

# Bounds of waits that only end a hang; nothing here depends on speed.
HANG = 30


class CodeTableTest(unittest.TestCase):
    def test_tables_invert_except_the_two_known_places(self):
        for a in range(256):
            back = codes.E2A[codes.A2E[a]]
            if a == 0xA4:
                self.assertEqual((codes.A2E[a], back), (0x9F, 0x80))
            else:
                self.assertEqual(back, a, "ASCII %02X" % a)
        self.assertEqual(codes.E2A[0x20], 0x80)
        self.assertEqual(codes.A2E[0x80], 0x9F)

    def test_brackets_and_text(self):
        self.assertEqual(codes.asc_to_ebc("[\\]{|}~"), bytes.fromhex("BBBCBDFB4FFDFF"))
        self.assertEqual(codes.asc_to_ebc("A1 a"), bytes.fromhex("C1F14081"))
        self.assertEqual(codes.ebc_field("AB", 4), bytes.fromhex("C1C24040"))
        self.assertEqual(codes.ebc_field("ABCDEFGHIJ", 8), codes.asc_to_ebc("ABCDEFGH"))

    def test_translate_table_lines(self):
        cases = [
            ("a 5B BB\n", [("a", 0x5B, 0xBB)]),
            ("E 4f 7C\n", [("e", 0x4F, 0x7C)]),
            ("x 41 42\n", []),
            ("a 41\n", []),                        # two fields only
            ("a 100 41\n", []),                    # position above 255
            ("A 0x41 0x1C1\n", [("a", 0x41, 0xC1)]),  # value keeps its low 8 bits
            ("ascii 20 40 comment\n", [("a", 0x20, 0x40)]),
            ("a zz 41\n", []),                     # position not hexadecimal
            ("\n   \n", []),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(codes.parse_translate_table(text), want)

    def test_long_translate_line_is_read_in_pieces(self):
        line = "a 41 42" + " " * 252 + "e 43 44\n"
        self.assertEqual(codes.parse_translate_table(line), [("a", 0x41, 0x42), ("e", 0x43, 0x44)])

    def test_working_tables(self):
        t = codes.CodeTables()
        t.apply_translate_text("a 5B BB\nE 4f 7C\nx 41 00\n")
        self.assertEqual(t.a2e[0x5B], 0xBB)
        self.assertEqual(t.e2a[0x4F], 0x7C)
        self.assertEqual(t.a2e[0x41], codes.A2E[0x41])
        t.apply_drv_umlauts()
        self.assertEqual(t.to_ebc("ÄÖÜäöüß".encode("latin-1")), bytes.fromhex("BBBCBDFB4FFDFF"))
        self.assertEqual(t.to_asc(bytes.fromhex("BBBCBDFB4FFDFF")), "ÄÖÜäöüß".encode("latin-1"))
        self.assertFalse(t.apply_translate_file(os.path.join(HERE, "no-such-table")))


class TransportTest(unittest.TestCase):
    def test_tpdu_size_codes(self):
        for code, size in ((0x07, 128), (0x70, 128), (0x08, 256), (0x80, 256), (0x09, 512),
                           (0x90, 512), (0x0A, 1024), (0xA0, 1024), (0x0B, 2048), (0xB0, 2048),
                           (0x0C, 4096), (0xC0, 4096), (0x0D, 8192), (0xD0, 8192),
                           (0x00, 0), (0x06, 0), (0x0E, 0), (0xE0, 0), (0x77, 0), (0xFF, 0)):
            with self.subTest(code=code):
                self.assertEqual(tp.tpdu_size(code), size)

    def test_connection_request_layout(self):
        cr = tp.build_cr("FTP1", "PARTNER")
        want = bytes((3, 0, 0, 34, 29, 0xE0, 0, 0, 0, 2, 0, 0xC0, 1, 0x0A, 0xC1, 8)) \
            + codes.ebc_field("FTP1", 8) + bytes((0xC2, 8)) + codes.ebc_field("PARTNER", 8)
        self.assertEqual(cr, want)

    def test_every_packet_kind_round_trips(self):
        cases = [
            (tp.build_cr("A", "B", tpdu=0x0B), {"kind": "CR", "tpdu_size": 2048, "src_ref": 2,
                                                 "calling": {"text": "A", "hex": "c140404040404040"}}),
            (tp.build_cc(dst_ref=2, src_ref=7, tpdu=0x70), {"kind": "CC", "tpdu_code": 0x70,
                                                            "tpdu_size": 128, "dst_ref": 2,
                                                            "src_ref": 7, "user_data": "80"}),
            (tp.build_cc(tpdu=None, user_data=b""), {"kind": "CC", "params": [], "user_data": ""}),
            (tp.build_dr(reason=3, user_data=b"x"), {"kind": "DR", "reason": 3, "user_data": "78"}),
            (tp.build_dt(b"\x10\x00", eot=True), {"kind": "DT", "eot": True, "data": "1000"}),
            (tp.build_dt(b"\x31", eot=False), {"kind": "DT", "eot": False, "data": "31"}),
            (tp.build_dt(b""), {"kind": "DT", "eot": True, "data": ""}),
            (tp.build_er(cause=2, invalid=b"\x02\xf0"), {"kind": "ER", "cause": 2,
                                                        "params": [{"code": 0xC1, "hex": "02f0"}]}),
        ]
        for frame, fields in cases:
            with self.subTest(frame=frame.hex()):
                got = tp.parse_frame(frame)
                self.assertEqual(got["length"], len(frame))
                for k, v in fields.items():
                    self.assertEqual(got[k], v, k)

    def test_cc_grants_size_first_so_byte_11_holds_it(self):
        cc = tp.build_cc(tpdu=0x0B, calling=b"\x40" * 8, called=b"\x40" * 8)
        self.assertEqual((cc[5] >> 4, cc[11], cc[13]), (0xD, 0xC0, 0x0B))
        li = cc[4]
        self.assertEqual(len(cc) - li - 5, 1)    # one user-data byte
        self.assertTrue(cc[5 + li] & 0x80)       # protocol version 2

    def test_malformed_frames(self):
        good = tp.build_dt(b"abc")
        cases = [
            (b"\x03\x00", "no TPKT header"),
            (b"\x04" + good[1:], "TPKT version"),
            (good[:2] + (len(good) + 1).to_bytes(2, "big") + good[4:], "TPKT length"),
            (b"\x03\x01" + good[2:], "reserved"),
            (bytes((3, 0, 0, 5, 0)), "no transport header"),
            (bytes((3, 0, 0, 7, 9, 0xF0, 0x80)), "length indicator 9"),
            (bytes((3, 0, 0, 8, 3, 0xF0, 0x80, 0)), "DT header of 3"),
            (bytes((3, 0, 0, 10, 5, 0xD0, 0, 2, 0, 1)), "connection packet header"),
            (tp.tpkt(bytes((8, 0xD0, 0, 2, 0, 1, 0, 0xC0, 5))), "runs past"),
            (tp.tpkt(bytes((7, 0xD0, 0, 2, 0, 1, 0, 0xC0))), "parameter header cut"),
            (tp.tpkt(bytes((2, 0x50, 0))), "unknown transport packet code 0x50"),
            (tp.tpkt(bytes((0, 0xF0, 0))), "length indicator 0"),
        ]
        for frame, reason in cases:
            with self.subTest(reason=reason):
                with self.assertRaises(tp.MalformedFrame) as cm:
                    tp.parse_frame(frame)
                self.assertIn(reason, cm.exception.reason)
                self.assertEqual(cm.exception.raw, frame)

    def test_split_sizes(self):
        cases = [
            ((10, None, None), [10]),
            ((10, 3, None), [4, 3, 3]),
            ((2, 5, None), [1, 1]),
            ((0, 3, None), [0]),
            ((10, [2, 3], None), [2, 3, 5]),
            ((5, [2, 3], None), [2, 3]),
            ((2500, None, 1017), [1017, 1017, 466]),
            ((1017, None, 1017), [1017]),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                self.assertEqual(tp.split_sizes(*args), want)
        with self.assertRaises(ValueError):
            tp.split_sizes(3, [2, 2])

    def test_fragmentation_and_reassembly(self):
        body = bytes(range(256)) * 9
        for frag, max_data in ((None, 1017), (4, None), ([1, 2, 3], None), (None, None)):
            with self.subTest(fragment=frag, max_data=max_data):
                frames = tp.fragment_pdu(body, frag, max_data)
                eots = [tp.parse_frame(f)["eot"] for f in frames]
                self.assertEqual(eots, [False] * (len(frames) - 1) + [True])
                if max_data:
                    self.assertTrue(all(len(f) <= max_data + tp.PACKET_OVERHEAD for f in frames))
                r = tp.Reassembler()
                outs = [r.feed(bytes.fromhex(tp.parse_frame(f)["data"]), tp.parse_frame(f)["eot"])
                        for f in frames]
                self.assertEqual(outs[:-1], [None] * (len(frames) - 1))
                self.assertEqual(outs[-1], body)
                self.assertFalse(r.pending)
        self.assertFalse(tp.parse_frame(tp.fragment_pdu(b"ab", last_eot=False)[-1])["eot"])


class FrameReaderTest(unittest.TestCase):
    def setUp(self):
        self.a, self.b = socket.socketpair()
        self.reader = tp.FrameReader(self.b)

    def tearDown(self):
        self.a.close()
        self.b.close()

    def test_frame_sent_byte_by_byte(self):
        frame = tp.build_dt(b"hello")
        for i in range(len(frame)):
            self.a.send(frame[i:i + 1])
        self.assertEqual(self.reader.read(HANG), ("frame", frame))

    def test_bad_frame_with_usable_length_is_skipped(self):
        bad = bytes((3, 0, 0, 6, 9, 0xF0))
        good = tp.build_dt(b"x")
        self.a.sendall(bad + good)
        what, frame = self.reader.read(HANG)
        self.assertEqual(what, "frame")
        with self.assertRaises(tp.MalformedFrame):
            tp.parse_frame(frame)
        self.assertEqual(self.reader.read(HANG), ("frame", good))

    def test_wrong_version_loses_the_boundary(self):
        self.a.sendall(b"\x05\x00\x00\x07abc")
        what, exc = self.reader.read(HANG)
        self.assertEqual(what, "malformed")
        self.assertTrue(exc.fatal)
        self.a.sendall(tp.build_dt(b"x"))
        self.a.close()
        seen = b""
        while True:
            what, rest = self.reader.read(HANG)
            if what == "eof":
                break
            self.assertEqual(what, "malformed")
            seen += rest.raw
        self.assertEqual(seen, tp.build_dt(b"x"))

    def test_header_length_below_four(self):
        self.a.sendall(b"\x03\x00\x00\x02")
        what, exc = self.reader.read(HANG)
        self.assertEqual(what, "malformed")
        self.assertTrue(exc.fatal)

    def test_close_inside_a_frame(self):
        self.a.sendall(tp.build_dt(b"abcdef")[:6])
        self.a.close()
        self.assertEqual(self.reader.read(HANG), ("eof", tp.build_dt(b"abcdef")[:6]))


class ElementTest(unittest.TestCase):
    def test_table_shape(self):
        self.assertEqual(len(el.ROWS), 108)
        self.assertEqual([(r.name, r.code) for r in el.TOP],
                         [("PFD", 5), ("VFD", 1), ("UAD", 2), ("FHD", 3), ("FTD", 4), ("DDD", 6),
                          ("POFD", 7)])
        for r in el.ROWS:
            self.assertEqual(len(r.columns), 20, r.name)
            codes_here = [c.code for c in r.children]
            if r.name not in ("VFD", "FTD"):
                self.assertEqual(len(codes_here), len(set(codes_here)), r.name)
        units = [c for c in el.BY_NAME["VFD"].children if c.type == "L"]
        self.assertEqual([len(u.children) for u in units], [5, 5, 5])
        self.assertEqual([c.name for c in el.BY_NAME["FHD_term_action"].children][:2],
                         ["FHD3_authorization", "FHD3_object_id"])

    def test_every_kind_round_trips(self):
        cases = [
            ("PFD", "PFD_version", {"value": 11}, 11, "0b"),
            ("FTD.FTD_system_features", "FTD_buffer_size", {"value": 0x1234}, 0x1234, "1234"),
            ("FHD", "FHD_max_file_size", {"value": 0x01020304}, 0x01020304, "01020304"),
            ("FTD", "FTD_tu_max_size", {"value": 65000, "width": 2}, 65000, "fde8"),
            ("FTD", "FTD_tu_max_size", {"value": 65000}, 65000, "0000fde8"),
            ("VFD", "VFD_owner_id", {"value": "USER1"}, "USER1", "e4e2c5d9f1"),
            ("VFD", "VFD_file_id", {"value": "A.B"}, "A.B", "c14bc2"),
            ("VFD", "VFD_creation_date", {"hex": "07ea0c0f0a1e00"}, "07ea0c0f0a1e00", None),
            ("FHD", "FHD_write_mode", {"value": [4]}, "04", "04"),
            ("FHD", "FHD_volume_description", {"value": "VOL1", "entry": 2}, None, "02e5d6d3f1"),
            ("DDD", "DDD_further_details", {"value": "Text"}, "Text", None),
        ]
        for group, name, spec, value, hexv in cases:
            with self.subTest(name=name, spec=spec):
                inner = [dict(name=name, **spec)]
                for g in reversed(group.split(".")):
                    inner = [{"name": g, "children": inner}]
                raw = el.encode_spec(inner)
                self.assertEqual(raw[0], el.BY_NAME[group.split(".")[0]].code)
                self.assertTrue(raw[1] & 0x80)
                flat = el.flatten(el.decode_elements(raw))
                path = "%s.%s" % (group, el.short_name(name))
                if value is not None:
                    self.assertEqual(flat[path], value)
                if hexv is not None:
                    self.assertEqual(flat[path + ".hex"], hexv)
                self.assertEqual(el.collect_anomalies(el.decode_elements(raw)), [])

    def test_groups_nest_and_units_keep_their_order(self):
        spec = [{"name": "VFD", "children": [
            {"name": "VFD_structure_unit", "children": [
                {"name": "VFD3_level_number", "value": 1},
                {"name": "VFD3_key", "children": [{"name": "VFD4_number", "value": 3}]}]},
            {"name": "VFD_structure_unit", "children": [
                {"name": "VFD3_level_number_2", "value": 2},
                {"name": "VFD3_data_type", "hex": "0840"}]}]}]
        flat = el.flatten(el.decode_elements(el.encode_spec(spec)))
        self.assertEqual(flat["VFD.VFD_structure_unit[0].VFD3_level_number"], 1)
        self.assertEqual(flat["VFD.VFD_structure_unit[0].VFD3_key.VFD4_number"], 3)
        self.assertEqual(flat["VFD.VFD_structure_unit[1].VFD3_level_number"], 2)
        self.assertEqual(flat["VFD.VFD_structure_unit[1].VFD3_data_type"], "0840")

    def test_length_forms(self):
        for word in (0x8005, 0x0005):
            with self.subTest(word=hex(word)):
                raw = bytes((1,)) + word.to_bytes(2, "big") + codes.asc_to_ebc("ABCDE")
                nodes = el.decode_elements(raw, el.BY_NAME["VFD"].children)
                self.assertEqual((nodes[0]["len"], nodes[0]["value"]), (5, "ABCDE"))
                self.assertEqual(nodes[0]["flag"], word == 0x8005)
        raw = bytes((1, 0x88, 0x01, 0xC1))
        nodes = el.decode_elements(raw, el.BY_NAME["VFD"].children)
        self.assertEqual(nodes[0]["len"], 1)
        self.assertIn("bits above", nodes[0]["anomalies"][0])
        self.assertEqual(el.element(1, b"x", flag=False), b"\x01\x00\x01x")
        self.assertEqual(el.element(1, b"x", length=9), b"\x01\x80\x09x")

    def test_unknown_code_is_skipped_and_decoding_goes_on(self):
        raw = el.encode_spec([{"name": "PFD", "children": [
            {"code": 9, "hex": "aabb"}, {"name": "PFD_version", "value": 10}]}])
        nodes = el.decode_elements(raw)
        flat = el.flatten(nodes)
        self.assertEqual(flat["PFD.#9"], "aabb")
        self.assertEqual(flat["PFD.PFD_version"], 10)
        self.assertEqual(len(el.collect_anomalies(nodes)), 1)

    def test_overlong_values_are_reported(self):
        cases = [
            ({"name": "VFD_owner_id", "value": "X" * 33}, "at most 32"),
            ({"name": "VFD_retention_period", "hex": "0001020304"}, "integer of 5 bytes"),
            ({"name": "VFD_retention_period", "hex": "01"}, "the table has 2"),
        ]
        for spec, text in cases:
            with self.subTest(spec=spec):
                nodes = el.decode_elements(el.encode_spec([{"name": "VFD", "children": [spec]}]))
                self.assertIn(text, " ".join(el.collect_anomalies(nodes)))

    def test_lengths_that_do_not_add_up_never_raise(self):
        cases = [
            bytes((5, 0x80, 0x09, 1, 0x80, 0x01)),   # group longer than the input
            bytes((5, 0x80, 0x03, 1, 0x80, 0x05)),   # child longer than its group
            bytes((5, 0x80)),                        # header cut
        ]
        for raw in cases:
            with self.subTest(raw=raw.hex()):
                self.assertTrue(el.collect_anomalies(el.decode_elements(raw)))
        rnd = random.Random(31)
        for _ in range(2000):
            raw = bytes(rnd.randrange(256) for _ in range(rnd.randrange(40)))
            el.flatten(el.decode_wrapped(raw))

    def test_wrappers(self):
        part = el.encode_wrapped([{"name": "PFD", "children": [{"name": "PFD_version", "value": 9}]}],
                                 el.WRAPPER_DIRECTORY)
        part += el.encode_wrapped([{"name": "DDD", "children": [
            {"name": "DDD_protocol_diagnose", "hex": "0081"}]}])
        nodes = el.decode_wrapped(part)
        self.assertEqual([n["wrapper"] for n in nodes], [11, 1])
        flat = el.flatten(nodes)
        self.assertEqual((flat["PFD.PFD_version"], flat["DDD.DDD_protocol_diagnose"]), (9, "0081"))
        self.assertIn("error", el.decode_wrapped(part[:-1])[-1])

    def test_volume_entries_in_both_forms(self):
        # A client sends the text alone; it reads an entry number byte first.
        client = el.encode_spec([{"name": "FHD", "children": [
            {"name": "FHD_volume_description", "hex": codes.asc_to_ebc("VOL1").hex()},
            {"name": "FHD_volume_description", "hex": codes.asc_to_ebc("VOL2").hex()}]}])
        flat = el.flatten(el.decode_elements(client))
        self.assertEqual(flat["FHD.FHD_volume_description[1]"], "VOL2")
        self.assertEqual(flat["FHD.FHD_volume_description[1].len"], 4)
        back = el.encode_spec(el.nodes_to_spec(el.decode_elements(client), to_peer_form=True))
        nodes = el.decode_elements(back, peer_form=True)
        vols = nodes[0]["children"]
        self.assertEqual([(v["entry"], v["value"]) for v in vols], [(1, "VOL1"), (2, "VOL2")])
        self.assertEqual(el.collect_anomalies(nodes), [])
        long = el.encode_spec([{"name": "FHD", "children": [
            {"name": "FHD_volume_description", "hex": codes.asc_to_ebc("NINECHARS").hex()}]}])
        self.assertIn("volume entry of 9 characters",
                      el.collect_anomalies(el.decode_elements(long)))

    def test_echo_spec_reencodes_identically(self):
        raw = el.encode_spec([{"name": "VFD", "children": [
            {"name": "VFD_file_id", "value": "X"}, {"name": "VFD_structure_unit", "children": [
                {"name": "VFD3_level_number", "value": 1}]}]}, {"code": 99, "hex": "01"}])
        self.assertEqual(el.encode_spec(el.nodes_to_spec(el.decode_elements(raw))), raw)


class ClientEncodingReferenceTest(unittest.TestCase):
    """encode_area: what a client must send for given values."""

    BASE = {"PFD_version": 11, "PFD_element_subset": [1, 0], "PFD_parameter_subset": [5, 215],
            "PFD3_levels": 2, "PFD3_keys": 3, "PFD3_partial_keys": [0], "PFD3_volumes": 1,
            "FTD_tu_level": 2, "FTD_tu_max_size": 32000, "FTD_compression": [0],
            "FTD_system_type": 12, "VFD_file_id": "A.B", "UAD_user_id": "U",
            "FHD_write_mode": [4], "VFD_ccs_name": "EDF041", "VFD_availability": [1, 0],
            "VFD3_level_number_1": 1, "VFD3_level_number_2": 2}

    def flat(self, values, column, version):
        return el.flatten(el.decode_elements(el.encode_area(values, column, version)))

    def test_columns_and_versions(self):
        cases = [
            # (column, version, path, expected; None = not sent)
            (0, 11, "FHD.FHD_write_mode", "04"),
            (2, 11, "FHD.FHD_write_mode", None),
            (2, 11, "FHD", None),
            (0, 9, "VFD.VFD_ccs_name", None),
            (0, 10, "VFD.VFD_ccs_name", "EDF041"),
            (0, 9, "VFD.VFD_availability", None),
            (0, 9, "FTD.FTD_tu_max_size.len", 4),
            (0, 8, "FTD.FTD_tu_max_size.len", 2),
            (0, 8, "FTD.FTD_tu_max_size", 32000),
            (0, 11, "DDD", None),
            (0, 11, "POFD", None),
            # A B value of zero bytes under a letter other than P is not sent.
            (0, 11, "PFD.PFD_recursion_subset.PFD3_partial_keys", None),
            (0, 11, "PFD.PFD_recursion_subset.PFD3_levels", 2),
            (12, 11, "FTD.FTD_tu_level", None),
        ]
        for column, version, path, want in cases:
            with self.subTest(column=column, version=version, path=path):
                self.assertEqual(self.flat(self.BASE, column, version).get(path), want)

    def test_p_letter_sends_empty_and_zero_values(self):
        flat = self.flat({"VFD3_level_number_2": 0}, 0, 11)
        # Unit 1 and 2 go out with their P rows even when empty; unit 0 never.
        self.assertEqual(flat["VFD.VFD_structure_unit[1].VFD3_level_number.hex"], "00")
        self.assertEqual(flat["VFD.VFD_structure_unit[0].VFD3_size.len"], 0)
        self.assertEqual(flat["PFD.PFD_version.hex"], "00")
        self.assertEqual(flat["PFD.PFD_element_subset.len"], 0)
        self.assertNotIn("VFD.VFD_structure_unit[2]", flat)

    def test_group_of_empty_optional_children_is_left_out(self):
        flat = self.flat({}, 0, 11)
        self.assertNotIn("FHD.FHD_term_action", flat)
        self.assertNotIn("VFD.VFD_owner_id", flat)
        # A group goes out as soon as one child does, whatever its own letter.
        self.assertEqual(flat["UAD.UAD_user_id.len"], 0)

    def test_description_of_unit_two_goes_three_times(self):
        raw = el.encode_area({"VFD4_description_2": [0, 1, 0, 8], "VFD4_number_2": 1}, 0, 11)
        flat = el.flatten(el.decode_elements(raw))
        key = "VFD.VFD_structure_unit[1].VFD3_key.VFD4_description"
        self.assertEqual([flat[key + "[%d]" % i] for i in range(3)], ["00010008"] * 3)

    def test_volume_entries(self):
        raw = el.encode_area({"FHD_volume_description": ["V1", "", "V3"]}, 0, 11)
        flat = el.flatten(el.decode_elements(raw))
        self.assertEqual(flat["FHD.FHD_volume_description[0]"], "V1")
        self.assertEqual(flat["FHD.FHD_volume_description[1]"], "V3")
        self.assertNotIn("FHD.FHD_volume_description[2]", flat)


class DiagnosticTest(unittest.TestCase):
    def texts(self, msgs):
        return [(m["level"], m.get("text")) for m in msgs]

    def test_codes(self):
        cases = [
            (0xE000, [], 0),
            (0x0081, [(1, "Protokollelement bzw. Parameter nicht definiert"),
                      (1, "Datei im Partnerrechner nicht vorhanden")], 1),
            (0x5384, [(1, "Protokollelement bzw. Parameter fehlt"),
                      (1, "Parameter Group / Type = E / 4")], 1),
            (0xF000, [(1, "Protokoll-neutraler Fehler"), (9, "Dateiverwaltungs-Auftrag durchgeführt")], 1),
            (0xF01E, [(1, "Protokoll-neutraler Fehler"), (1, "Failure Type = 1E")], 1),
            (0xF001, [(1, "Protokoll-neutraler Fehler"), (1, "Dateiübertragungs-Auftrag bzw."),
                      (1, "Dateiverzeichnisübertragungs-Auftrag abgebrochen")], 1),
            (diag.diag_code(4, 2, 4), [(1, "Parameterwert semantisch unzulässig im Sinne der NDMS-Instanz"),
                                       (1, "Datei lese- / schreibgeschuetzt oder nicht vorhanden")], 1),
            (diag.diag_code(2, 3, 9), [(1, "Protokollelement bzw. Parameter unerwartet"),
                                       (1, "Kennung, Account oder Passwort unzulaessig")], 1),
            (diag.diag_code(5, 4, 4), [(1, "Protokollelement bzw. Parameter fehlt"),
                                       (1, "Datei im Partnerrechner bereits vorhanden")], 1),
            (diag.diag_code(1, 5, 2), [(1, "Protokollelement bzw. Parameter nicht unterstützt"),
                                       (1, "Parameter  5/2  fehlerhaft: TU_MAX_SIZE")], 1),
            (diag.diag_code(0, 0, 7), [(1, "Protokollelement bzw. Parameter nicht definiert"),
                                       (1, "Parameter  0/7  Zero = fehlerhaft: ")], 1),
            (diag.diag_code(8), [(1, "Parameterwert zu lang")], 1),
            (diag.diag_code(10), [(1, "reserviert")], 1),
        ]
        for code, want, failure in cases:
            with self.subTest(code=hex(code)):
                msgs, res = diag.diagnose_messages(code)
                self.assertEqual(self.texts(msgs), want)
                self.assertEqual(res, failure)
        self.assertEqual(diag.PASSWORD_AGAIN, diag.diag_code(4, 2, 4))

    def test_parameter_names_stay_in_their_list(self):
        self.assertEqual(diag.param_name(13, 4), "VOLUMES")
        self.assertIsNone(diag.param_name(13, 5))
        self.assertEqual(diag.param_name(6, 1), "LEVEL_NUMBER")
        msgs, _ = diag.diagnose_messages(diag.diag_code(0, 13, 40))
        self.assertEqual(msgs[-1], {"level": 1, "prefix": "Parameter  13/40  fehlerhaft: "})

    def test_reasons_and_submission(self):
        self.assertEqual(diag.reason_messages(11)[0]["text"],
                         "Verbindung wird ohne Verschlüsselung nicht akzeptiert")
        self.assertIn("open", diag.reason_messages(18)[0])
        self.assertEqual(diag.submission_messages(0x1004)[0]["text"], "FJAM-Benutzer unbekannt")
        self.assertIn("open", diag.submission_messages(8)[0])

    def test_abort_demand_layout(self):
        bare = diag.build_abort_demand(0x0081, seq=5)
        self.assertEqual(bare, bytes.fromhex("720000050081"))
        sub = diag.build_abort_demand(3, submission=True)
        self.assertEqual(sub[1], 0x02)
        full = diag.build_abort_demand(0xF001, groups=diag.ddd_specs(None, None, "Weg"))
        self.assertEqual(full[6:26], bytes(20))
        self.assertEqual(full[26], 6)                         # DDD straight after, no wrapper
        rec = diag.describe_abort_demand(full)
        self.assertEqual((rec["diag"], rec["further_details"]), (0xF001, "Weg"))
        msgs = diag.abort_demand_messages(0xF001, further_details="Weg")
        self.assertEqual(msgs[-1], {"level": 1, "text": "Weg"})

    def test_reply_diagnostics(self):
        self.assertEqual(diag.ddd_messages(), [])
        self.assertEqual(diag.ddd_messages(0xE000), [])
        self.assertEqual(diag.ddd_messages(0xE000, further_details="x"), [{"level": 1, "text": "x"}])
        self.assertEqual(diag.ddd_messages(None, "01")[0]["text"],
                         "Protokollelement bzw. Parameter nicht definiert")

    def test_pdu_names(self):
        self.assertEqual(pdu.name(0x13), "S_OPEN_REPLY (SOY)")
        self.assertEqual(pdu.name(0x99), "FJAM-Element 153 not found")
        self.assertEqual(pdu.code_of("S_ABORT_DEMAND"), 0x72)
        self.assertEqual(pdu.code_of("S_CLOSE_ACK (SCA)"), 0x51)


class PeerProcess:
    """The peer as the C++ tests run it: a process with a scenario file."""

    def __init__(self, steps, options=None, started=True):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.scenario = os.path.join(d, "scenario.json")
        self.port_file = os.path.join(d, "port")
        self.log_file = os.path.join(d, "log.jsonl")
        with open(self.scenario, "w") as f:
            json.dump({"options": options or {}, "steps": steps} if isinstance(steps, list)
                      else steps, f)
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "openft_peer.py"), "--scenario", self.scenario,
             "--port-file", self.port_file, "--log", self.log_file])
        if not started:
            return
        deadline = time.monotonic() + HANG
        while not os.path.exists(self.port_file):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("peer did not start")
            time.sleep(0.01)
        with open(self.port_file) as f:
            self.port = int(f.read())

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=HANG)
        return s

    def finish(self):
        rc = self.proc.wait(HANG)
        with open(self.log_file) as f:
            log = [json.loads(line) for line in f]
        self.dir.cleanup()
        return rc, log


class Client:
    """A minimal client: sends frames and reads them back with the peer's reader."""

    def __init__(self, sock):
        self.sock = sock
        self.reader = tp.FrameReader(sock)

    def frame(self):
        what, data = self.reader.read(HANG)
        assert what == "frame", (what, data)
        return tp.parse_frame(data)

    def pdu(self):
        r = tp.Reassembler()
        n = 0
        while True:
            f = self.frame()
            n += 1
            body = r.feed(bytes.fromhex(f["data"]), f["eot"])
            if body is not None:
                return body, n

    def read_to_end(self):
        out = b""
        self.sock.settimeout(HANG)
        while True:
            chunk = self.sock.recv(4096)
            if not chunk:
                return out
            out += chunk


def events(log, **match):
    return [r for r in log if all(r.get(k) == v for k, v in match.items())]


class ScenarioTest(unittest.TestCase):
    def test_handshake_pdus_fragments_diagnostic_and_disconnect(self):
        peer = PeerProcess([
            {"handshake": True, "check": {"calling.text": "CALLER", "called.text": "HOST",
                                          "tpdu_size": 1024}},
            {"expect": "PDU", "check": {"name": "S_OPEN (SOP)", "seq": 3, "packets": 3,
                                        "elements.VFD.VFD_file_id": "X.Y", "wrapper": 1,
                                        "anomalies": []},
             "like_area": {"values": {"PFD_version": 11, "VFD_file_id": "X.Y"}, "column": 0,
                           "version": 11, "wrapper": 1}},
            {"send": "PDU", "code": "S_OPEN_REPLY", "elements": [
                {"name": "FTD", "children": [{"name": "FTD_tu_max_size", "value": 40000}]},
                {"name": "VFD", "children": [{"name": "VFD_owner_id", "value": "OWNER"}]}],
             "fragment": 2},
            {"send_diag": 0x0081, "further_details": "Nicht da"},
            {"send_diag": 7, "pdu": "S_DISCONNECT"},
            {"disconnect": True},
        ], {"version": 1, "tpdu_max": 2048})
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr("CALLER", "HOST"))
            cc = c.frame()
            self.assertEqual((cc["kind"], cc["tpdu_size"], cc["user_data"]), ("CC", 1024, ""))
            self.assertEqual(cc["params"][0]["code"], tp.PARAM_TPDU_SIZE)
            values = {"PFD_version": 11, "VFD_file_id": "X.Y"}
            body = pdu.header(pdu.S_OPEN, 0x09, 3) + bytes(20) \
                + el.element(1, el.encode_area(values, 0, 11))
            for f in tp.fragment_pdu(body, 3):
                s.sendall(f)
            soy, packets = c.pdu()
            self.assertEqual(packets, 2)
            self.assertEqual(soy[:4], pdu.header(pdu.S_OPEN_REPLY, 0, 0))
            flat = el.flatten(el.decode_wrapped(soy[4:]))   # version 1: no integrity field
            self.assertEqual((flat["FTD.FTD_tu_max_size"], flat["VFD.VFD_owner_id"]), (40000, "OWNER"))
            sad, _ = c.pdu()
            self.assertEqual(sad[:6], bytes.fromhex("720000010081"))
            self.assertEqual(diag.describe_abort_demand(sad)["further_details"], "Nicht da")
            sdi, _ = c.pdu()
            self.assertEqual(sdi, bytes.fromhex("04070002"))
            self.assertEqual(c.read_to_end(), b"")
        rc, log = peer.finish()
        self.assertEqual(rc, 0, log)
        self.assertEqual(events(log, event="end")[0]["ok"], True)
        d = events(log, event="diag")
        self.assertEqual(d[0]["expect_messages"][-1], {"level": 1, "text": "Nicht da"})
        self.assertEqual(d[1]["expect_messages"], [{"level": 1, "text": "Protokollfehler"}])
        ins = events(log, dir="in", kind="PDU")
        self.assertEqual(ins[0]["flat"]["PFD.PFD_version"], 11)

    def test_diagnostic_pdus(self):
        ddd = el.encode_spec(diag.ddd_specs(0x4084))
        cases = [
            ({"send_diag": 0x4084, "pdu": "S_OPEN_REPLY"},
             bytes.fromhex("13000000") + bytes(20) + el.element(1, ddd),
             diag.ddd_messages(0x4084)),
            ({"send_diag": 5, "pdu": "S_REJECT", "level": 3}, bytes.fromhex("03050000"),
             [{"level": 3, "text": "SHUTDOWN in Durchführung"}]),
            ({"send_diag": 18, "pdu": "S_DISCONNECT"}, bytes.fromhex("04120000"),
             [{"level": 1, "open": "reason 18 has no text"}]),
            ({"send_diag": 4, "submission": True}, bytes.fromhex("720200000004"),
             [{"level": 1, "text": "FJAM-Benutzer unbekannt"}]),
            ({"send_diag": 0xF001, "system_diagnose": "0102", "middle": "ff" * 20},
             bytes.fromhex("72000000f001") + b"\xff" * 20
             + el.encode_spec(diag.ddd_specs(None, "0102")),
             diag.diagnose_messages(0xF001)[0]),
        ]
        for step, want, messages in cases:
            with self.subTest(step=step):
                peer = PeerProcess([{"handshake": True}, step], {"end": "close"})
                with peer.connect() as s:
                    c = Client(s)
                    s.sendall(tp.build_cr())
                    c.frame()
                    self.assertEqual(c.pdu(), (want, 1))
                rc, log = peer.finish()
                self.assertEqual(rc, 0, log)
                self.assertEqual(events(log, event="diag")[0]["expect_messages"], messages)

    def test_usage_example_plays(self):
        import openft_peer
        text = openft_peer.__doc__.split("and close:\n", 1)[1].split("\n\nChoices", 1)[0]
        example = json.loads(text)
        peer = PeerProcess(example["steps"], example["options"])
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr("ME", "HOST"))
            self.assertEqual(c.frame()["tpdu_size"], 2048)
            groups = [{"name": "VFD", "children": [{"name": "VFD_file_id", "value": "A.B"}]}]
            s.sendall(tp.build_dt(pdu.header(pdu.S_OPEN) + bytes(20) + el.encode_wrapped(groups)))
            reply, packets = c.pdu()
            self.assertEqual((reply[0], packets), (pdu.S_OPEN_REPLY, 2))
            self.assertEqual(c.pdu()[0][:6], bytes.fromhex("720000010081"))
            self.assertEqual(c.read_to_end(), b"")
        rc, log = peer.finish()
        self.assertEqual(rc, 0, log)

    def test_echo_reencodes_what_the_client_sent(self):
        groups = [{"name": "FHD", "children": [{"name": "FHD_term_action", "children": [
            {"name": "FHD3_authorization", "children": [{"name": "FHD4_user_id", "value": "ME"}]}]}]}]
        good = pdu.header(pdu.S_OPEN_REPLY, 0, 1) + el.encode_wrapped(groups)
        noflag = pdu.header(pdu.S_OPEN_REPLY, 0, 2) + el.element(1, el.encode_spec(groups), flag=False)
        peer = PeerProcess([{"handshake": True, "cc": {"version": 1}},
                            {"echo": True, "count": 2, "fragment": 2},
                            {"echo": True, "unit": "packet"}])
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr())
            c.frame()
            s.sendall(tp.build_dt(good))
            self.assertEqual(c.pdu(), (good, 2))
            for f in tp.fragment_pdu(noflag, 4):
                s.sendall(f)
            back, _ = c.pdu()
            self.assertEqual(back, good[:2] + noflag[2:4] + good[4:])   # flag bit set again
            s.sendall(tp.build_dt(b"\x06\x00", eot=False))
            self.assertEqual(c.frame()["data"], "0600")
            s.shutdown(socket.SHUT_WR)
            self.assertEqual(c.read_to_end(), b"")
        rc, log = peer.finish()
        self.assertEqual(rc, 0, log)
        self.assertEqual(len(events(log, event="echo_differs")), 1)

    def test_stall_logs_what_arrives_and_answers_nothing(self):
        peer = PeerProcess([{"handshake": True}, {"stall": True}])
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr())
            c.frame()
            s.sendall(tp.build_dt(pdu.header(pdu.S_CONNECT)))
            s.sendall(b"\x03\x00\x00\x05\x07")       # malformed: logged, not answered
            s.shutdown(socket.SHUT_WR)
            self.assertEqual(c.read_to_end(), b"")   # nothing came before the close
        rc, log = peer.finish()
        self.assertEqual(rc, 0, log)
        stall_step = [r for r in log if r.get("step") == 1]
        kinds = [r.get("kind") or r.get("event") for r in stall_step]
        self.assertEqual(kinds, ["stall", "DT", "malformed", "eof"])

    def test_failed_check_and_malformed_input(self):
        peer = PeerProcess([{"expect": "malformed"}, {"expect": "CR", "check": {"tpdu_code": 11}},
                            {"send": "CC"}])
        with peer.connect() as s:
            s.sendall(bytes((3, 0, 0, 7, 9, 0xF0, 0x80)))
            s.sendall(tp.build_cr(tpdu=0x0A))
            self.assertEqual(Client(s).read_to_end(), b"")   # no CC after the failed check
        rc, log = peer.finish()
        self.assertEqual(rc, 1)
        fail = events(log, event="fail")[0]
        self.assertEqual((fail["what"], fail["want"], fail["got"]), ("check tpdu_code", 11, 10))
        self.assertIn("length indicator 9", events(log, kind="malformed")[0]["reason"])

    def test_continue_after_a_failed_check(self):
        peer = PeerProcess([{"expect": "CR", "check": {"tpdu_code": 11, "src_ref": 2}},
                            {"send": "CC"}], {"on_fail": "continue", "end": "close"})
        with peer.connect() as s:
            s.sendall(tp.build_cr(tpdu=0x0A))
            self.assertEqual(Client(s).frame()["kind"], "CC")
        rc, log = peer.finish()
        self.assertEqual(rc, 1)
        self.assertEqual(len(events(log, event="fail")), 1)
        self.assertEqual(events(log, event="end")[0]["failures"], 1)

    def test_like_area_finds_a_missing_element(self):
        peer = PeerProcess([{"expect": "PDU", "elements_at": 4,
                             "like_area": {"values": {"PFD_version": 11}, "column": 2}}])
        groups = [{"name": "PFD", "children": [{"name": "PFD_version", "value": 11}]}]
        with peer.connect() as s:
            s.sendall(tp.build_dt(pdu.header(pdu.S_OPEN_REPLY) + el.encode_wrapped(groups)))
            self.assertEqual(Client(s).read_to_end(), b"")
        rc, log = peer.finish()
        self.assertEqual(rc, 1)
        self.assertEqual(events(log, event="fail")[0]["what"], "like_area: element bytes differ")
        diff = events(log, event="like_area")[0]
        self.assertIn("PFD.PFD_element_subset", diff["want_flat"])
        self.assertNotIn("PFD.PFD_element_subset", diff["got_flat"])

    def test_cc_variants(self):
        cases = [
            ({}, {"tpdu_code": 0x0B, "user_data": "80",
                  "calling": {"text": "A", "hex": "c140404040404040"}}),
            ({"tpdu": None, "version": 1, "echo_tsaps": False}, {"params": [], "user_data": ""}),
            ({"tpdu": 0x70, "echo_tsaps": False}, {"params": [{"code": 0xC0, "hex": "70"}]}),
            ({"tpdu_size": 512}, {"tpdu_size": 512}),
            ({"params": [[0xC2, "4040"], [0xC0, "0b"]]}, {"tpdu_size": 2048}),
            ({"user_data": "7f01"}, {"user_data": "7f01"}),
        ]
        for fields, want in cases:
            with self.subTest(fields=fields):
                peer = PeerProcess([{"handshake": True, "cc": fields}], {"end": "close"})
                with peer.connect() as s:
                    c = Client(s)
                    s.sendall(tp.build_cr("A", "B", tpdu=0x0B))
                    cc = c.frame()
                    for k, v in want.items():
                        self.assertEqual(cc[k], v, k)
                    self.assertEqual(cc["dst_ref"], 2)
                rc, _ = peer.finish()
                self.assertEqual(rc, 0)

    def test_client_packets_above_the_grant_are_marked(self):
        peer = PeerProcess([{"handshake": True, "cc": {"tpdu_size": 128}},
                            {"expect": "PDU", "check": {"anomalies": []}},
                            {"expect": "PDU", "check": {"over_tpdu": 1}}], {"end": "close"})
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr())
            self.assertEqual(c.frame()["tpdu_size"], 128)
            s.sendall(tp.build_dt(bytes(121)))           # 128 bytes: allowed
            s.sendall(tp.build_dt(bytes(10), eot=False))
            s.sendall(tp.build_dt(bytes(122)))           # 129 bytes: too large
            self.assertEqual(c.read_to_end(), b"")
        rc, log = peer.finish()
        self.assertEqual(rc, 0, log)
        self.assertIn("larger than the granted 128", events(log, kind="PDU")[-1]["anomalies"][0])

    def test_grant_is_the_smaller_size_and_limits_the_packets(self):
        peer = PeerProcess([{"handshake": True},
                            {"send": "PDU", "code": "S_DATA", "body": "ab" * 600}],
                           {"tpdu_max": 512, "end": "close"})
        with peer.connect() as s:
            c = Client(s)
            s.sendall(tp.build_cr(tpdu=0x0B))
            self.assertEqual(c.frame()["tpdu_size"], 512)
            body, packets = c.pdu()
            self.assertEqual((len(body), packets), (604, 2))
        rc, log = peer.finish()
        self.assertEqual(rc, 0)
        self.assertTrue(all(r["length"] <= 512 for r in events(log, dir="out", kind="DT")))

    def test_reset_and_partial_frame(self):
        for step, want_data in (({"abort": "reset"}, b""),
                                ({"abort": "partial", "hex": tp.build_dt(b"abcdef").hex(), "bytes": 5},
                                 tp.build_dt(b"abcdef")[:5])):
            with self.subTest(step=step):
                peer = PeerProcess([{"expect": "DT"}, step])
                with peer.connect() as s:
                    s.sendall(tp.build_dt(b"x"))
                    got = b""
                    try:
                        got = Client(s).read_to_end()
                    except ConnectionResetError:
                        pass
                    self.assertTrue(want_data.startswith(got))
                rc, log = peer.finish()
                self.assertEqual(rc, 0, log)
                self.assertEqual(events(log, event="abort")[0]["how"], step["abort"])

    def test_bad_scenarios_end_before_listening(self):
        cases = [
            ([{"frobnicate": 1}], "step 0: no known kind"),
            ([{"expect": "CR", "send": "CC"}], "several kinds"),
            ([{"send": "XX"}], "cannot send"),
            ([{"expect": "XX"}], "cannot expect"),
            ([{"disconnect": True}, {"send": "CC"}], "steps follow it"),
            ([{"send": "PDU", "code": "S_NOTHING"}], "unknown PDU"),
            ([{"send": "PDU", "code": 19, "elements": [{"name": "NOPE"}]}], "no element 'NOPE'"),
            ([{"send_diag": 1, "pdu": "S_CLOSE"}], "no diagnostic"),
            ([{"send_raw": "0g"}], "send_raw"),
            ([{"abort": "gently"}], "abort 'gently'"),
            ("steps", "a scenario is a list"),
            ({"options": [], "steps": []}, "options are an object"),
            ({"options": {"end": "later"}, "steps": []}, "end is wait_eof or close"),
            ({"options": {"tpdu_max": "big"}, "steps": []}, "invalid literal"),
        ]
        for steps, text in cases:
            with self.subTest(text=text):
                peer = PeerProcess(steps, started=False)
                rc, log = peer.finish()
                self.assertEqual(rc, 2)
                self.assertIn(text, events(log, event="fail")[0]["what"])
                self.assertEqual(events(log, event="listen"), [])


if __name__ == "__main__":
    unittest.main()
