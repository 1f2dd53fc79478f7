"""Random damage to file bytes for the tests of readers on untrusted files."""


def mutate(b, rng, edits, where=None, change=0.5, cut=0.75, run=40):
    """Applies edits random edits to the bytearray b and returns it: by the
    draw op, a byte changed (op < change), a run of up to run bytes taken
    out (op < cut) or random bytes put in. where(rng, len) picks the place
    (anywhere by default). rng is a random.Random or the random module."""
    for _ in range(edits):
        op = rng.random()
        at = where(rng, len(b)) if where else rng.randrange(len(b))
        if op < change:
            b[at] = rng.randrange(256)
        elif op < cut:
            del b[at:at + rng.randint(1, run)]
        else:
            b[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, run)))
    return b
