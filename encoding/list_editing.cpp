#include "encoding/list_editing.h"

#include "encoding/encoder_job.h"
#include "settings/short_string.h"
#include "settings/text_file.h"

namespace tonvik {

bool MenuItem1OnClick(EncodingList& list, const std::string& path, const std::string& outPath,
                      MessageBoxes& messages) {
  if (list.contains(path)) {
    messages.Inform("Already have this file!");
    return false;
  }
  // A file exists when it can be opened for reading; one that is there
  // but cannot be opened counts as absent.
  const std::string output = Mp3PathFor(path, outPath);
  if (FileOpensForReading(output) &&
      !messages.AskYesNo(CutShortString("File named: " + output + " already exists! OverWrite ?")))
    return false;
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
