#!/usr/bin/env python3
"""Writes the seed corpus of reception_fuzzer into corpus/ (layout in
reception_fuzzer.cpp): answers of 64, 31 and 32 data bytes, numbered and
not, from controllers with and without photo sensor and from a look-alike."""
import pathlib
import struct

def answer(size):
    """Data bytes of an answer: 300 LEDs, 3 idle, colours, 20 s, 15 s,
    0.08 s, photo 10 s, level 100; the rest zero, cut or padded to `size`."""
    data = bytearray(64)
    data[0] = 0x72
    struct.pack_into('<HH', data, 1, 300, 3)
    data[5:11] = bytes([0x34, 0x12, 0x56, 0x30, 0x30, 0x00])
    struct.pack_into('<HHB', data, 11, 500, 375, 2)
    struct.pack_into('<HH', data, 16, 10, 100)
    return bytes(data[:size]) + bytes(max(0, size - 64))

def seed(product, numbered, data):
    units = product.encode('utf-16-le')
    read = (b'\x01' + data) if numbered else data
    return bytes([1 if numbered else 0]) + struct.pack('<H', len(units) // 2) + units + read

seeds = {
    'answer-64': seed('Tamvero 3.1', False, answer(64)),
    'answer-64-numbered': seed('Tamvero 3.1', True, answer(64)),
    'answer-32': seed('Tamvero 3', False, answer(32)),
    'answer-32-numbered': seed('Tamvero 3', True, answer(32)),
    'answer-31': seed('Tamvero 3.1', False, answer(31)),
    'answer-31-numbered': seed('Tamvero 3.1', True, answer(31)),
    'answer-64-fullwidth-name': seed('\uff34\uff41\uff4d\uff56\uff45\uff52\uff4f\u3000\uff13', False, answer(64)),
}
out = pathlib.Path(__file__).resolve().parent / 'corpus'
out.mkdir(exist_ok=True)
for name, content in seeds.items():
    (out / name).write_bytes(content)
