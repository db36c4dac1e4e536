/*
 * Builds argument vectors by placing paths and requests whole and splitting only the switch text,
 * at spaces. A path with spaces thus stays one argument, while " -mod 2" becomes two.
 */
#include "outside/program_arguments.h"

#include "outside/leech_interface.h"

namespace tonvik {

std::vector<std::string> SwitchWords(const std::string& switches) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = switches.find_first_not_of(' ', start)) != std::string::npos) {
    // For the last word this is npos: substr clamps the oversized count to what remains, and the
    // next search, starting from npos, finds nothing and ends the loop.
    const std::size_t end = switches.find(' ', start);
    words.push_back(switches.substr(start, end - start));
    start = end;
  }
  return words;
}

std::vector<std::string> EncoderArguments(const std::string& input, const std::string& output,
                                          const std::string& switches) {
  std::vector<std::string> args = {input, output};
  for (auto& word : SwitchWords(switches)) args.push_back(std::move(word));
  return args;
}

std::vector<std::string> LeechQueryArguments(const std::string& drive, const std::string& request) {
  return {drive, request};
}

std::vector<std::string> LeechGrabArguments(const std::string& drive, int track, const std::string& prefix,
                                            const std::string& switches) {
  std::vector<std::string> args = {drive, kLeechTrackRequest, std::to_string(track), prefix};
  for (auto& word : SwitchWords(switches)) args.push_back(std::move(word));
  return args;
}

}  // namespace tonvik
