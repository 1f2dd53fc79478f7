// fft: the discrete Fourier transform of a series held in variables.
#pragma once

namespace talvo {

class builtin_binder;

// Binds fft to its row of the command table.
void register_builtins_fft(builtin_binder& b);

}  // namespace talvo
