// The text of `leech --help`; the full manual is leech.inf beside the program.
#pragma once

#include <string>

namespace leech {

std::string helpText();

}  // namespace leech
