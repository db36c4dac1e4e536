// What AccurateRip and CTDB say of a grabbed track and of the disc.
#pragma once

#include <cstdint>

#include "proof/grab_proof_lines.h"

namespace tonvik {

enum class ArState { Unknown, NotInDatabase, InDatabase, Accurate, NotAccurate };
struct ArVerdict { ArState state = ArState::Unknown; int confidence = 0; /* Accurate: matching submissions; InDatabase: all submissions */ bool v2 = false; };
struct CtdbVerdict { enum class State { Unknown, NotInDatabase, Accurate, NotAccurate } state = State::Unknown; int confidence = 0; std::uint32_t discCrc = 0; };

}  // namespace tonvik
