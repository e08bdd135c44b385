"""Blowfish (16 rounds, 64-bit blocks) in plain Python, for the FSEND partner.

Written here on purpose instead of taken from a crypto library: the editor
enciphers with OpenSSL, so a partner that deciphered with the same code would
prove nothing about the editor's stream.

The initial P-array and S-boxes are the hexadecimal digits of pi after the
point; they are computed once at import (Machin's formula with Python
integers) rather than typed in, so a typo cannot hide in 1,042 constants.
The published test vectors in test_fsend_partner.py check the result.
"""

MASK = 0xFFFFFFFF
_WORDS = 18 + 4 * 256


def _arctan_inv(x, scale):
    """arctan(1/x) * scale, by the alternating series, in integers."""
    total = term = scale // x
    x2 = x * x
    k = 1
    while term:
        term //= x2
        k += 2
        total += -(term // k) if k % 4 == 3 else term // k
    return total


def pi_fraction_words(count=_WORDS):
    """The first count 32-bit words of the hexadecimal fraction of pi."""
    bits = 32 * count
    guard = 64
    scale = 1 << (bits + guard)
    pi = 16 * _arctan_inv(5, scale) - 4 * _arctan_inv(239, scale)
    frac = (pi >> guard) - (3 << bits)
    return [(frac >> (bits - 32 * (i + 1))) & MASK for i in range(count)]


_PI = pi_fraction_words()
P_INIT = tuple(_PI[:18])
S_INIT = tuple(tuple(_PI[18 + 256 * b:18 + 256 * (b + 1)]) for b in range(4))


class Blowfish:
    """One key schedule; blocks are pairs of 32-bit words (left, right)."""

    def __init__(self, key):
        key = bytes(key)
        if not key:
            raise ValueError("Blowfish key must not be empty")
        self.p = list(P_INIT)
        self.s = [list(box) for box in S_INIT]
        pos = 0
        for i in range(18):
            word = 0
            for _ in range(4):
                word = (word << 8) | key[pos % len(key)]
                pos += 1
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encrypt(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self.encrypt(left, right)
                box[i], box[i + 1] = left, right

    # The rounds run in pairs, so the halves trade roles instead of places.
    # F needs one mask only: a carry out of the first sum survives the XOR in
    # bit 32 and is cut with the second sum.

    def encrypt(self, left, right):
        p = self.p
        s0, s1, s2, s3 = self.s
        for i in range(0, 16, 2):
            left ^= p[i]
            right ^= (((s0[left >> 24] + s1[(left >> 16) & 0xFF]) ^ s2[(left >> 8) & 0xFF]) + s3[left & 0xFF]) & MASK
            right ^= p[i + 1]
            left ^= (((s0[right >> 24] + s1[(right >> 16) & 0xFF]) ^ s2[(right >> 8) & 0xFF]) + s3[right & 0xFF]) & MASK
        return right ^ p[17], left ^ p[16]

    def decrypt(self, left, right):
        p = self.p
        s0, s1, s2, s3 = self.s
        for i in range(17, 1, -2):
            left ^= p[i]
            right ^= (((s0[left >> 24] + s1[(left >> 16) & 0xFF]) ^ s2[(left >> 8) & 0xFF]) + s3[left & 0xFF]) & MASK
            right ^= p[i - 1]
            left ^= (((s0[right >> 24] + s1[(right >> 16) & 0xFF]) ^ s2[(right >> 8) & 0xFF]) + s3[right & 0xFF]) & MASK
        return right ^ p[0], left ^ p[1]

    def encrypt_bytes(self, block):
        """One 8-byte block, big-endian words (the usual ECB form)."""
        left, right = self.encrypt(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:8], "big"))
        return left.to_bytes(4, "big") + right.to_bytes(4, "big")

    def decrypt_bytes(self, block):
        left, right = self.decrypt(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:8], "big"))
        return left.to_bytes(4, "big") + right.to_bytes(4, "big")
