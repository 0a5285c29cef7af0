#!/usr/bin/env python3
"""Builds kx2_layout2.ini byte by byte from the settings-file table (offsets written out), so the
reader is checked against bytes that do not come from the program's own writer."""
import struct

buf = bytearray(2992)

def i32(off, v): struct.pack_into('<i', buf, off, v)
def u32(off, v): struct.pack_into('<I', buf, off, v)
def i16(off, v): struct.pack_into('<h', buf, off, v)

# header words 0..19 at offsets 0..76
words = [841, 55, 100, 120, 640, 480, 0, 1, 61, -39, 300, 125, 150, 1, 0, 10, 15,
         0x0128D02B, 0x01291E49, 2]
for k, v in enumerate(words):
    i32(4 * k, v)
# point sizes at 80
points = [12, 10, 10, 8, 12, 10, 10, 10, 10, 11]
for k, p in enumerate(points):
    i32(80 + 4 * k, p)
# fonts at 120, 60 bytes each
faces = ["Courier New", "Symbol", "Courier New", "Courier New", "Times", "Times",
         "Courier New", "Courier New", "Courier New", "Arial"]
for k, face in enumerate(faces):
    o = 120 + 60 * k
    struct.pack_into('<iiiii', buf, o, -points[k] * 4 // 3, 0, 0, 0, 700 if k == 9 else 400)
    charset = 2 if k == 1 else 0
    pitch = 0x02 if k in (4, 5) else 0x31
    buf[o + 20:o + 28] = bytes([1 if k == 9 else 0, 0, 0, charset, 8, 2, 1, pitch])
    name = face.encode('cp1252')
    buf[o + 28:o + 28 + len(name)] = name
# font colours at 720
for k in range(10):
    u32(720 + 4 * k, 0x000000FF if k == 3 else 0)
# reserved 760..827 stays zero
# element colours at 828
elements = [1, 21, 4, 5, 6, 19, 19, 19, 19, 19, 19, 19, 19, 19, 60]
for k, e in enumerate(elements):
    i16(828 + 2 * k, e)
# palette at 858
palette = [
    (0, 0, 0), (255, 255, 255), (255, 0, 255), (255, 255, 0), (255, 0, 0), (0x56, 0x34, 0x12), (0, 0, 255),
    (0, 127, 127), (255, 127, 0), (255, 0, 127), (160, 47, 0), (0, 255, 255), (191, 191, 127),
    (127, 0, 127), (32, 255, 0), (255, 127, 127), (135, 135, 0), (0, 60, 160), (224, 224, 224),
    (192, 192, 192), (160, 160, 160), (128, 128, 128), (96, 96, 96), (64, 64, 64), (191, 0, 63),
    (126, 222, 255), (255, 204, 204), (255, 126, 222), (255, 222, 126), (222, 255, 126),
    (126, 255, 222), (255, 255, 191), (255, 191, 255), (191, 255, 255), (255, 255, 222),
    (255, 222, 255), (222, 255, 255), (177, 222, 212), (177, 212, 222), (212, 177, 222),
    (212, 222, 177), (222, 177, 212), (222, 212, 177), (191, 241, 222), (191, 222, 241),
    (222, 241, 191), (222, 191, 241), (241, 222, 191), (241, 191, 222), (255, 150, 234),
    (150, 234, 255), (204, 204, 204), (200, 112, 0), (222, 205, 0), (222, 104, 32), (20, 130, 40),
    (192, 0, 160), (212, 40, 40), (80, 132, 176), (100, 160, 200), (20, 100, 20)]
for k, (r, g, b) in enumerate(palette):
    u32(858 + 4 * k, r | (g << 8) | (b << 16))
# int32 array 1 at 1102: animation delay, item-colour count, the ten item colours
for k, v in enumerate([500, 10, 24, 6, 7, 0, 10, 8, 13, 2, 14, 17]):
    i32(1102 + 4 * k, v)
# real array 1, entry 0, at 1354: 1.5 as an x87 extended real
buf[1354:1364] = bytes([0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F])
# byte array 1, entry 0, at 1984
buf[1984] = 7
# int32 array 6, entry 20: 2047 + 2*84 + 20*4
i32(2047 + 2 * 84 + 80, -1)
# byte array 6, entry 20: 2929 + 2*21 + 20
buf[2929 + 42 + 20] = 0x5A

open('kx2_layout2.ini', 'wb').write(buf)
