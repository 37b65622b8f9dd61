"""Writes PNG files with the Python standard library alone (zlib and struct).

Shared by the scripts that draw the program's pictures.
"""
import os
import struct
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, width, height, colour_type, bit_depth, rows, palette=None, transparent=None):
    """rows: one bytes object per line, already packed for the bit depth."""
    raw = b"".join(b"\x00" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    if palette is not None:
        data += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparent is not None:
        data += _chunk(b"tRNS", bytes(transparent))
    data += _chunk(b"IDAT", zlib.compress(raw, 9))
    data += _chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pack_nibbles(indices):
    """One line of 4-bit palette indices, two to a byte."""
    padded = list(indices) + [0] * (len(indices) % 2)
    return bytes((padded[k] << 4) | padded[k + 1] for k in range(0, len(padded), 2))
