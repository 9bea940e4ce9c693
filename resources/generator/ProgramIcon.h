#pragma once

#include <QImage>

namespace jq5m::pictures {

// The program's icon at one size: a charcoal tile like the windows' body holding a keyboard of
// orange key caps like the main window's. Drawn for each size on whole pixels, with fewer keys
// where the size leaves no room, so it stays sharp down to 16 pixels.
QImage ProgramIcon(int size);

}  // namespace jq5m::pictures
