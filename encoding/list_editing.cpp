#include "encoding/list_editing.h"

#include "base/short_string.h"
#include "base/text_file.h"
#include "encoding/encoder_job.h"
#include "encoding/shared_mp3.h"

namespace tonvik {
namespace {

// Why the path may not join the list as it stands now, or nothing.
std::optional<std::string> refusal(const EncodingList& list, const std::string& path, const std::string& outPath) {
  if (list.contains(path)) return "Already have this file!";
  if (const auto other = EntryWithSameMp3(list, path, outPath))
    return SameMp3Message(path, *other, Mp3PathFor(path, outPath));
  return std::nullopt;
}

}  // namespace

bool MenuItem1OnClick(EncodingList& list, const std::string& path, const std::string& outPath,
                      MessageBoxes& messages) {
  if (const auto why = refusal(list, path, outPath)) {
    messages.Inform(*why);
    return false;
  }
  // A file exists when it can be opened for reading; one that is there
  // but cannot be opened counts as absent.
  const std::string output = Mp3PathFor(path, outPath);
  if (FileOpensForReading(output)) {
    if (!messages.AskYesNo(CutShortString("File named: " + output + " already exists! OverWrite ?"))) return false;
    // The question ran the event loop: the grab loop may have added to
    // the list meanwhile.
    if (const auto why = refusal(list, path, outPath)) {
      messages.Inform(*why);
      return false;
    }
  }
  list.append(path);
  return true;
}

void MenuItem3OnClick(EncodingList& list) {
  for (std::size_t i = list.count(); i-- > 0;)
    if (list.isSelected(i)) list.remove(i);
}

void MenuItem2OnClick(EncodingList& list) {
  list.removeAll();
}

}  // namespace tonvik
