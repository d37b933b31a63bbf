#!/usr/bin/env python3
"""Moves single LZO1X blocks in and out of lzop's file format, so that lzop
itself can check blocks made by plantlink and make blocks for it to read.

  lzop_container.py unwrap FILE.lzo OUT   OUT = int32 LE length + LZO data of the first block
  lzop_container.py wrap BLOCK OUT.lzo    BLOCK as above; OUT an lzop file lzop -d accepts
"""
import struct
import sys
import zlib

MAGIC = b"\x89LZO\x00\r\n\x1a\n"
F_ADLER32_D, F_ADLER32_C, F_H_EXTRA_FIELD = 0x1, 0x2, 0x40
F_CRC32_D, F_CRC32_C, F_H_FILTER = 0x100, 0x200, 0x800


def unwrap(src, dst):
    data = open(src, "rb").read()
    assert data[:9] == MAGIC, "not an lzop file"
    pos = 9
    version, _lib, = struct.unpack(">HH", data[pos:pos + 4]); pos += 4
    if version >= 0x0940:
        pos += 2  # version needed
    method = data[pos]; pos += 1
    assert method in (1, 2), "not LZO1X-1"
    if version >= 0x0940:
        pos += 1  # level
    flags, = struct.unpack(">I", data[pos:pos + 4]); pos += 4
    if flags & F_H_FILTER:
        pos += 4
    pos += 8  # mode, mtime low
    if version >= 0x0940:
        pos += 4  # mtime high
    name_len = data[pos]; pos += 1 + name_len
    pos += 4  # header checksum
    if flags & F_H_EXTRA_FIELD:
        extra, = struct.unpack(">I", data[pos:pos + 4]); pos += 4 + extra + 4
    dst_len, src_len = struct.unpack(">II", data[pos:pos + 8]); pos += 8
    if flags & F_ADLER32_D: pos += 4
    if flags & F_CRC32_D: pos += 4
    if src_len < dst_len:
        if flags & F_ADLER32_C: pos += 4
        if flags & F_CRC32_C: pos += 4
    assert src_len < dst_len, "block stored uncompressed"
    open(dst, "wb").write(struct.pack("<i", dst_len) + data[pos:pos + src_len])


def wrap(src, dst, original):
    block = open(src, "rb").read()
    length, = struct.unpack("<i", block[:4])
    packed = block[4:]
    plain = open(original, "rb").read()
    assert len(plain) == length
    header = struct.pack(">HHHBBIIIIB", 0x1040, 0x20A0, 0x0940, 1, 5, F_ADLER32_D | 0x03000000,
                         0o100644, 0, 0, 0)
    out = MAGIC + header + struct.pack(">I", zlib.adler32(header))
    out += struct.pack(">III", length, len(packed), zlib.adler32(plain)) + packed
    out += struct.pack(">I", 0)
    open(dst, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "unwrap":
        unwrap(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "wrap":
        wrap(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
