// Checks of names typed by the user: they live with the other lexical checks.
#pragma once

#include "engine/lang/lexical.h"
