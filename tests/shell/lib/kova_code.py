"""The instructions of a compiled Kova function in a library or object file
(this little-endian machine's copy), for the tests that damage them: the
length of each instruction, a member's code words and where its
instructions start."""
import struct

# Instruction lengths by opcode (one-word, one-, two-, three-operand, name
# and literal-pool layouts).
W2 = {1, 4, 5, 6, 7, 8, 9, 10, 24, 28, 31, 33, 40, 44, 57, 84, 89, 92, 94, 95, 96, 119, 121, 140}
W3 = {25, 35, 55, 141}
STR = {37} | set(range(97, 112)) | set(range(143, 147))
OPSTR = {34, 120} | set(range(122, 138)) | set(range(147, 150))


def length(c, ip):
    """The number of words of the instruction at c[ip]."""
    op = c[ip]
    if op in W2: return 2
    if op in W3: return 3
    if op == 142: return 4
    if op in STR: return 2 + c[ip + 1]
    if op in OPSTR: return 3 + c[ip + 2]
    if op == 138: return 5 + c[ip + 4]
    return 1


def code_of(b, at):
    """The word count and the code words of the member record at byte at."""
    words = struct.unpack_from("<i", b, at + 4)[0]
    return words, list(struct.unpack_from("<%di" % words, b, at + 18))


def starts_of(c, words):
    """The starts of the instructions, up to the literal pools."""
    starts, ip = [], 2
    while ip < words and c[ip] not in (38, 39, 82):
        starts.append(ip)
        ip += length(c, ip)
    return starts
