#!/usr/bin/env python3
"""Writes the test game's camera configuration and the corrupt configuration (".par") and
resource-archive (".waf") fixtures, each file named for the fault it shows.

    tools/make_config_fixtures.py        (rerunnable; the same bytes every time)
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHUNK = 65536


def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def node(name, children, properties):
    return i32(len(name)) + name + i32(children) + i32(properties)


def prop(name, code):
    return i32(len(name)) + name + i32(code)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


GOOD = node(b"Good", 0, 1) + prop(b"k", 6) + f64(1.0)


def par_fixtures():
    deep = b"".join(node(b"d", 1, 0) for _ in range(70)) + node(b"leaf", 0, 0)
    return {
        "ends_inside_a_record.par": GOOD + node(b"A", 0, 2) + prop(b"k", 6) + f64(1.0) + prop(b"j", 6) + b"\x00\x00",
        "unknown_type_code.par": GOOD + node(b"A", 0, 1) + prop(b"k", 99) + f64(1.0),
        "negative_name_length.par": GOOD + i32(-8) + b"ABCDEFGH" + i32(0) + i32(0),
        "name_length_ffffffff.par": GOOD + b"\xff\xff\xff\xff" + b"ABCDEFGH",
        "text_length_ffffffff.par": GOOD + node(b"A", 0, 1) + prop(b"t", 17) + b"\xff\xff\xff\xff" + b"abc",
        "text_length_beyond_file.par": GOOD + node(b"A", 0, 1) + prop(b"t", 17) + i32(100000) + b"abc",
        "property_name_too_long.par": GOOD + node(b"A", 0, 1) + i32(300) + b"n" * 300 + i32(6) + f64(1.0),
        "property_count_huge.par": GOOD + node(b"A", 0, 0x7FFFFFFF) + prop(b"k", 6) + f64(1.0),
        "child_count_huge.par": GOOD + node(b"A", 0x7FFFFFFF, 0) + node(b"B", 0, 0),
        "negative_child_count.par": GOOD + node(b"A", -1, 0),
        "nesting_too_deep.par": GOOD + deep,
        "failed_child.par": GOOD + node(b"A", 2, 0) + node(b"B", 0, 1) + prop(b"k", 42) + f64(0.0) + node(b"C", 0, 0),
        "missing_child.par": GOOD + node(b"A", 1, 0) + i32(0),
    }


def chain(data):
    out = b""
    for at in range(0, len(data), CHUNK):
        packed = zlib.compress(data[at:at + CHUNK], 9)
        out += i32(len(packed)) + packed
    return out + i32(0)


def waf(entries, count=None, version=0x00010000):
    """entries: (name, stated size, chain bytes)."""
    table_bytes = sum(12 + len(name) for name, _, _ in entries)
    base = 12 + table_bytes
    table = b""
    chains = b""
    for name, size, data in entries:
        table += i32(len(name)) + name + i32(size) + i32(base + len(chains))
        chains += data
    n = len(entries) if count is None else count
    return b"waf\x00" + i32(version) + i32(n) + table + chains


def waf_fixtures():
    small = b"<Root>hello</Root>\n"
    big = (b"0123456789abcdef" * 4200)[:CHUNK + 500]
    first = zlib.compress(big[:CHUNK], 9)
    return {
        "entry_count_huge.waf": waf([(b"e", len(small), chain(small))], count=0x7FFFFFFF),
        "entry_count_zero.waf": waf([(b"e", len(small), chain(small))], count=0),
        "negative_entry_size.waf": waf([(b"e", -5, chain(small))]),
        "entry_size_int_max.waf": waf([(b"e", 0x7FFFFFFF, chain(small))]),
        "entry_name_length_261.waf": waf([(b"n" * 261, len(small), chain(small))]),
        "truncated_entry_table.waf": waf([(b"e", len(small), chain(small))])[:12 + 6],
        "chunk_length_0x11001.waf": waf([(b"e", len(small), i32(0x11001) + b"z" * 64)]),
        "negative_chunk_length.waf": waf([(b"e", len(small), i32(-1) + b"z" * 64)]),
        "bad_zlib_chunk.waf": waf([(b"e", len(small), i32(64) + b"z" * 64 + i32(0))]),
        "chunk_inflates_beyond_64k.waf": waf([(b"e", CHUNK + 10, (lambda p: i32(len(p)) + p)(zlib.compress(b"\x00" * (CHUNK + 10), 9)) + i32(0))]),
        "chain_ends_before_size.waf": waf([(b"e", len(big), i32(len(first)) + first + i32(0))]),
        "short_second_chunk.waf": waf([(b"e", len(big), i32(len(first)) + first + (lambda p: i32(len(p)) + p)(zlib.compress(b"ab", 9)) + i32(0))]),
        "truncated_chunk.waf": waf([(b"e", len(big), i32(len(first)) + first[:100])]),
    }


CAMCFG = """<?xml version="1.0"?>
<CamCfg>
  <Node name="TestGame" nodeType="childNode">
    <Properties nodeType="nodeProperty">
      <Property name="Greeting" type="string" value="Hello from CamCfg.xml"/>
    </Properties>
    <Node name="Player" nodeType="childNode">
      <Properties nodeType="nodeProperty">
        <Property name="Speed" type="float" value="2.5"/>
        <Property name="Lives" type="int" value="3"/>
        <Property name="Sound" type="bool" value="true"/>
      </Properties>
    </Node>
  </Node>
  <Node name="Archive" nodeType="childNode">
    <Properties nodeType="nodeProperty">
      <Property name="ArchiveDataFileName" type="string" value="MicroMods.dat"/>
    </Properties>
  </Node>
</CamCfg>
"""


def main():
    for name, data in par_fixtures().items():
        write(os.path.join(ROOT, "tests/fixtures/config", name), data)
    fixtures = waf_fixtures()
    # An entry whose chain would start past the archive's end.
    small = b"<Root/>"
    fixtures["entry_offset_beyond_file.waf"] = (
        b"waf\x00" + i32(0x00010000) + i32(1) + i32(1) + b"e" + i32(len(small)) + i32(5000))
    for name, data in fixtures.items():
        write(os.path.join(ROOT, "tests/fixtures/waf", name), data)
    write(os.path.join(ROOT, "sim/device/Titles/TestGame/res/CamCfg.xml"), CAMCFG.encode())


if __name__ == "__main__":
    main()
