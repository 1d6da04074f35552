#!/usr/bin/env python3
"""Reference values for the noise tests, computed apart from the C++ code.

Builds the noise tables from the runtime generator seeded with 1 and
evaluates the classic three-dimensional gradient noise (offset 4096, 256
lattice cells, s-curve t*t*(3-2t), result times 1.5) in double precision.
Prints the first gradient and noise at a few points, as pinned by
NoiseTest.cpp.
"""

STATE = [1]


def rand():
    # The Windows runtime's generator: 0..32767.
    STATE[0] = (STATE[0] * 214013 + 2531011) % 2**32
    return (STATE[0] >> 16) & 0x7FFF


def build_tables():
    STATE[0] = 1
    size = 256
    gradients = []
    for _ in range(size):
        while True:
            v = [((rand() % 512) - 256) / 256 for _ in range(3)]
            s = v[0] ** 2 + v[1] ** 2 + v[2] ** 2
            if s <= 1:
                break
        n = s ** 0.5
        gradients.append([c / n for c in v])
    p = list(range(size)) + [0] * (size + 2)
    for k in range(size, 0, -2):
        j = rand() % size
        p[k], p[j] = p[j], p[k]
    gradients += [None] * (size + 2)
    for i in range(size + 2):
        p[size + i] = p[i]
        gradients[size + i] = gradients[i]
    return gradients, p


G, P = build_tables()


def noise(x, y, z):
    def setup(v):
        t = v + 4096
        b0 = int(t) & 255
        return b0, (b0 + 1) & 255, t - int(t), t - int(t) - 1

    bx0, bx1, rx0, rx1 = setup(x)
    by0, by1, ry0, ry1 = setup(y)
    bz0, bz1, rz0, rz1 = setup(z)
    i, j = P[bx0], P[bx1]
    b00, b10, b01, b11 = P[i + by0], P[j + by0], P[i + by1], P[j + by1]

    def s(t):
        return t * t * (3 - 2 * t)

    def lerp(t, a, b):
        return a + t * (b - a)

    def at(q, rx, ry, rz):
        return rx * q[0] + ry * q[1] + rz * q[2]

    sx, sy, sz = s(rx0), s(ry0), s(rz0)
    layers = []
    for bz, rz in ((bz0, rz0), (bz1, rz1)):
        a = lerp(sx, at(G[b00 + bz], rx0, ry0, rz), at(G[b10 + bz], rx1, ry0, rz))
        b = lerp(sx, at(G[b01 + bz], rx0, ry1, rz), at(G[b11 + bz], rx1, ry1, rz))
        layers.append(lerp(sy, a, b))
    return lerp(sz, layers[0], layers[1]) * 1.5


if __name__ == "__main__":
    print("gradient 0:", G[0])
    print("permutation 0..3:", P[:4])
    for point in [(0.5, 0.25, 0.75), (1.375, -2.5, 10.125), (-3.75, 0.5, 100.25), (200.5, 7.25, -0.625)]:
        print(point, repr(noise(*point)))
