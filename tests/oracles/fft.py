# Discrete Fourier transforms for tests/script/matrix/fft.do: x_j = sin(j) + j/7,
# y_j = cos(2j), j = 1..n, as the real and imaginary parts, for n = 8 (radix 2)
# and n = 7 (any length); rows: real parts, imaginary parts.
import numpy as np

def row(v):
    return ",".join(repr(float(t)) for t in v)

for n in (8, 7):
    j = np.arange(1, n + 1)
    z = np.fft.fft(np.sin(j) + j / 7 + 1j * np.cos(2 * j))
    print(f"matrix input F{n} = ({row(z.real)}\\{row(z.imag)})")
j = np.arange(1, 11)
z = np.fft.ifft(np.sin(j) + j / 7)
print(f"matrix input I10 = ({row(z.real)}\\{row(z.imag)})")
