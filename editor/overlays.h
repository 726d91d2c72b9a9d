// The overlays drawn last in a frame, at most one of them: the preset browser, the value popup and
// the help card. They draw nothing yet; the frame already calls them in their place.
#pragma once

#include "editor/cells.h"

namespace saturate {

void paintPresets(Scene& scene);
void paintMenu(Scene& scene);
void paintHelp(Scene& scene);

}  // namespace saturate
