#pragma once
// Puts the 3D window that shows the solids of known section into the 2D windows' reach.

namespace marlith {

void RegisterSolidWindows();

}  // namespace marlith
