#include "editor/overlays.h"

namespace saturate {

void paintPresets(Scene&) {}

void paintMenu(Scene&) {}

void paintHelp(Scene&) {}

}  // namespace saturate
