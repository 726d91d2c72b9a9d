// Parameters in test messages, by their table position.
#pragma once

#include <ostream>

#include "params/parameters.h"

namespace saturate {

inline std::ostream& operator<<(std::ostream& out, Param p) { return out << "parameter " << slot(p); }

}  // namespace saturate
