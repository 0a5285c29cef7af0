#pragma once
// Screen metrics: the size of the primary screen in pixels. A test can fix them.

#include "base/types.h"

namespace marlith {

TSize ScreenSize();
// Logical dots per inch of the screen (96 unless the desktop is scaled).
int ScreenDpi();

// Test seam: the screen reads as this size until released.
void FixScreenSize(TSize size);
void ReleaseScreenSize();

}  // namespace marlith
