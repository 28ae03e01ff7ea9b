"""PNG files for the command-line script tests, with Python's standard library alone.

  png_pixels.py size FILE            "WxH"
  png_pixels.py pixel FILE X Y       "r g b a" of one pixel (grey expanded, no alpha: 255)
  png_pixels.py on-white FILE X Y    "r g b" of that pixel laid over white
  png_pixels.py same FILE FILE       "same" when both hold the same grey levels, else "different"
  png_pixels.py write-bits FILE      writes a 61x37 1-bit grey picture of an uneven pattern
  png_pixels.py write-samples FILE CHANNELS DEPTH
                                     writes a 64x40 grey (1) or RGB (3) picture of 8 or 16 bits
Non-interlaced files of any colour type without a palette, 1 or 8 bits a sample.
"""
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write_bits(path, width, height, bit):
    rows = b""
    for y in range(height):
        bits = [bit(x, y) for x in range(width)] + [0] * 7
        rows += b"\0" + bytes(sum(bits[i + k] << (7 - k) for k in range(8)) for i in range(0, width, 8))
    header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_samples(path, width, height, channels, depth):
    unit = depth // 8
    rows = b""
    for y in range(height):
        rows += b"\0"
        for x in range(width):
            for c in range(channels):
                value = ((x * 1031 + y * 257 * (c + 1)) * 61) % (1 << depth)
                rows += value.to_bytes(unit, "big")
    header = struct.pack(">IIBBBBB", width, height, depth, {1: 0, 3: 2}[channels], 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def pixels(path):
    """The picture as rows of (r, g, b, a) tuples."""
    data, pos, idat = open(path, "rb").read(), 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    unit = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw, previous, rows = zlib.decompress(idat), bytearray(stride), []
    for r in range(height):
        kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - unit] if i >= unit else 0
            b, c = previous[i], previous[i - unit] if i >= unit else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            paeth = a if pa <= pb and pa <= pc else b if pb <= pc else c
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
        previous = line
        row = []
        for x in range(width):
            if depth == 1:
                v = 255 * ((line[x // 8] >> (7 - x % 8)) & 1)
                row.append((v, v, v, 255))
                continue
            px = list(line[x * channels:(x + 1) * channels])
            if channels < 3:
                px = [px[0]] * 3 + px[1:]
            row.append(tuple((px + [255])[:4]))
        rows.append(row)
    return rows


def main(command, path, *rest):
    if command == "write-bits":
        write_bits(path, 61, 37, lambda x, y: (x // 3 + y // 2) % 2 if (x + y) % 7 else 1)
        return
    if command == "write-samples":
        write_samples(path, 64, 40, int(rest[0]), int(rest[1]))
        return
    rows = pixels(path)
    if command == "size":
        print("%dx%d" % (len(rows[0]), len(rows)))
    elif command == "same":
        grey = lambda picture: [[sum(p[:3]) // 3 for p in row] for row in picture]
        print("same" if grey(rows) == grey(pixels(rest[0])) else "different")
    else:
        r, g, b, a = rows[int(rest[1])][int(rest[0])]
        if command == "pixel":
            print(r, g, b, a)
        else:
            print(*[(v * a + 255 * (255 - a)) // 255 for v in (r, g, b)])


main(*sys.argv[1:])
