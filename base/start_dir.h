// The start directory: the directory that is current when Tonvik starts,
// always ending in "/". It holds tonvik.ini and the outside programs'
// report files, whatever directory the executable lives in.
#pragma once

#include <string>

namespace tonvik {

// "/" is the root and already ends in the separator; nothing else is
// changed, so a backslash stays an ordinary character.
std::string StartDirFrom(const std::string& currentDir);

// StartDirFrom applied to the process's current directory.
std::string CurrentStartDir();

}  // namespace tonvik
