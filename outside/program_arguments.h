// The argument lists of the encoder and the grabber, in the order both
// programs expect them. The engines pair each list with its text form for
// messages; only these lists ever reach a program.
#pragma once

#include <string>
#include <vector>

namespace tonvik {

// INPUT OUTPUT [-wav] [-mod 2] -br BITS [-crc] [-tfs], the switches taken
// from the switch text the main window assembled (" -wav -br 128000").
std::vector<std::string> EncoderArguments(const std::string& input, const std::string& output,
                                          const std::string& switches);

// DRIVE toc | DRIVE I | DRIVE D
std::vector<std::string> LeechQueryArguments(const std::string& drive, const std::string& request);

// DRIVE t N PREFIX OPTIONS, the options taken from the text that
// TLeechSet::BuildSwitches made (" -a -d1 ..."), one argument each.
std::vector<std::string> LeechGrabArguments(const std::string& drive, int track, const std::string& prefix,
                                            const std::string& switches);

// The words of a switch text of our own making (" -mod 2" gives "-mod",
// "2"). Never used on a path or other outside text.
std::vector<std::string> SwitchWords(const std::string& switches);

}  // namespace tonvik
