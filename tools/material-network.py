#!/usr/bin/env python3
"""Writes a .knn network whose score is a material count with the classic
piece values (pawn 100, knight and bishop 300, rook 500, queen 900), a few
centipawns for centred knights and bishops and for advanced pawns.

    tools/material-network.py networks/karvo.knn

Each term is a pair of hidden units with bias c and input weights +x and -x:
(c + x)^2 - (c - x)^2 = 4 c x, so that through the squared clipped ReLU the
pair adds a score linear in x while x stays within c."""
import struct
import sys

HIDDEN = 256
QA, QB, SCALE = 255, 64, 400
C = 127  # each unit's bias: the middle of the activation's range
KINDS = {"pawn": 0, "knight": 1, "bishop": 2, "rook": 3, "queen": 4}


def centre(sq):
    f, r = sq % 8, sq // 8
    return 3 - max(abs(2 * f - 7), abs(2 * r - 7)) // 2


def main():
    ft = [[0] * HIDDEN for _ in range(768)]
    bias = [0] * HIDDEN
    out = [0] * (2 * HIDDEN)
    unit = 0
    # Centipawns per unit of x for output weight w: 4 c w / (QA * QA * QB) * SCALE.
    cp_per_x = 4 * C * SCALE / (QA * QA * QB)

    def pair(x_of, cp_per_unit_x):
        """x_of(kind, sq) -> x of an own man; one pair scored cp a unit of x."""
        nonlocal unit
        w = round(cp_per_unit_x / cp_per_x)
        assert abs(w) <= 128
        for a, sign in ((unit, 1), (unit + 1, -1)):
            bias[a] = C
            for kind in range(6):
                for sq in range(64):
                    ft[64 * kind + sq][a] = sign * x_of(kind, sq)
            out[a] = sign * w
            out[HIDDEN + a] = -sign * w
        unit += 2

    step = 15  # x of one man: eight pawns make 120, within c
    for name, value, pairs in (("pawn", 100, 2), ("knight", 300, 4),
                               ("bishop", 300, 4), ("rook", 500, 6),
                               ("queen", 900, 10)):
        k = KINDS[name]
        for _ in range(pairs):
            pair(lambda kind, sq, k=k: step if kind == k else 0,
                 value / pairs / step)
    # 4 cp a step towards the centre for a knight or bishop.
    pair(lambda kind, sq: 4 * centre(sq) if kind in (1, 2) else 0, 1.0)
    # 3 cp a rank for a pawn past its second rank (the view is White's).
    pair(lambda kind, sq: 2 * (sq // 8 - 1) if kind == 0 else 0, 1.5)

    payload = bytearray()
    for row in ft:
        payload += struct.pack("<%dh" % HIDDEN, *row)
    payload += struct.pack("<%dh" % HIDDEN, *bias)
    payload += struct.pack("<%dh" % (2 * HIDDEN), *out)
    payload += struct.pack("<i", 0)
    h = 0xCBF29CE484222325
    for b in payload:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    header = b"KVNN" + struct.pack("<5IQ", 1, 768, HIDDEN, 1, 0, h)
    with open(sys.argv[1], "wb") as f:
        f.write(header + payload)


if __name__ == "__main__":
    main()
