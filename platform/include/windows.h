// The Win32 subset the engine uses.  The pieces live in the headers named like
// their Windows counterparts; this umbrella pulls in all of them.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#include "unknwn.h"
#include "winbase.h"
#include "winreg.h"
#include "winnls.h"
#include "winuser.h"
