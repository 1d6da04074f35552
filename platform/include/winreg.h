// Placeholder: filled in by the module that implements it.
#pragma once

#include "wintypes.h"
#include "winerror.h"
