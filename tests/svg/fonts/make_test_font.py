#!/usr/bin/env python3
"""Writes VekTestIdeographs.ttf: a small TrueType font for the vertical text tests.

Its ideographs are boxes wider than tall and its Latin letters boxes taller than wide, so
that a glyph turned a quarter turn shows in the ink it leaves. Metrics: 1000 units to the
em, ascender 900, descender 300 (their sum not the em); ideographs advance 1000, letters 600, the blank 300.
"""
import struct
import sys

FAMILY = "Vek Test Ideographs"
POSTSCRIPT = "VekTestIdeographs-Regular"
UPEM, ASCENT, DESCENT = 1000, 900, 300

# (character, advance, box (x0, y0, x1, y1) or None)
GLYPHS = [
    (None, 500, None),                         # .notdef
    (0x20, 300, None),                         # blank
    (0x48, 600, (100, 0, 500, 700)),           # H: a tall box
    (0x49, 600, (200, 0, 400, 700)),           # I: a narrow tall box
    (0x4E00, 1000, (100, 100, 900, 500)),      # ideographs: wide boxes
    (0x5C71, 1000, (100, 0, 900, 600)),
    (0x6C34, 1000, (200, 100, 800, 400)),
]


def glyph_data(box):
    if box is None:
        return b""
    x0, y0, x1, y1 = box
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]   # clockwise: an outer contour
    data = struct.pack(">hhhhhH", 1, x0, y0, x1, y1, 3) + struct.pack(">H", 0) + bytes([1] * 4)
    previous = 0
    for x, _ in points:
        data += struct.pack(">h", x - previous)
        previous = x
    previous = 0
    for _, y in points:
        data += struct.pack(">h", y - previous)
        previous = y
    return data + b"\0" * (len(data) % 2)


def cmap_table():
    mapped = sorted((c, g) for g, (c, _, _) in enumerate(GLYPHS) if c is not None)
    segments = [(c, c, g - c) for c, g in mapped] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    search = 2 ** (n.bit_length() - 1) * 2
    body = struct.pack(">HHHH", n * 2, search, (search // 2).bit_length() - 1, n * 2 - search)
    body += b"".join(struct.pack(">H", end) for _, end, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", start) for start, _, _ in segments)
    body += b"".join(struct.pack(">h", delta if delta < 0x8000 else delta - 0x10000) for _, _, delta in segments)
    body += b"\0\0" * n
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def name_table():
    names = [(1, FAMILY), (2, "Regular"), (4, FAMILY), (6, POSTSCRIPT)]
    strings = b""
    records = b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def os2_table(first, last):
    return struct.pack(
        ">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH",
        4, 600, 400, 5, 0, 650, 600, 0, 75, 650, 600, 0, 350, 50, 300, 0, b"\0" * 10,
        1, 1 << (59 - 32), 0, 0, b"VEK ", 0x40, first, last,   # Basic Latin, CJK ideographs
        ASCENT, -DESCENT, 0, ASCENT, DESCENT, 1 | (1 << 17), 0, 500, 700, 0, 0x20, 1)


def font():
    glyf = b""
    offsets = []
    for _, _, box in GLYPHS:
        offsets.append(len(glyf))
        glyf += glyph_data(box)
    offsets.append(len(glyf))
    boxes = [box for _, _, box in GLYPHS if box]
    x_min, y_min = min(b[0] for b in boxes), min(b[1] for b in boxes)
    x_max, y_max = max(b[2] for b in boxes), max(b[3] for b in boxes)
    count = len(GLYPHS)
    characters = [c for c, _, _ in GLYPHS if c is not None]
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, UPEM, 0, 0,
                             x_min, y_min, x_max, y_max, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, ASCENT, -DESCENT, 0, 1000, 0, 0, x_max, 1, 0, 0,
                             0, 0, 0, 0, 0, count),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"OS/2": os2_table(min(characters), min(max(characters), 0xFFFF)),
        b"hmtx": b"".join(struct.pack(">Hh", advance, box[0] if box else 0) for _, advance, box in GLYPHS),
        b"cmap": cmap_table(),
        b"loca": b"".join(struct.pack(">I", o) for o in offsets),
        b"glyf": glyf,
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    n = len(tags)
    search = 2 ** (n.bit_length() - 1) * 16
    header = struct.pack(">IHHHH", 0x10000, n, search, (search // 16).bit_length() - 1, n * 16 - search)
    offset = len(header) + 16 * n
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        padded = data + b"\0" * (-len(data) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(body), len(data))
        body += padded
    whole = header + directory + body
    total = sum(struct.unpack(">%dI" % (len(whole) // 4), whole)) & 0xFFFFFFFF
    head_at = whole.index(struct.pack(">II", 0x10000, 0x10000) + b"\0\0\0\0" + struct.pack(">I", 0x5F0F3CF5))
    adjustment = (0xB1B0AFBA - total) & 0xFFFFFFFF
    return whole[:head_at + 8] + struct.pack(">I", adjustment) + whole[head_at + 12:]


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "VekTestIdeographs.ttf", "wb") as out:
        out.write(font())
