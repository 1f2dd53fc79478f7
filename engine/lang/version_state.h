// The language-version state now lives with the interpreter's base services;
// this name keeps files written against the old place compiling. Include
// engine/core/base/version_state.h in new code.
#pragma once
#include "engine/core/base/version_state.h"
