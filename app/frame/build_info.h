#pragma once
// The build's version text and number live with the helpers, where the
// update check (below the frame) reads them too.
#include "app/utils/build_info.h"
