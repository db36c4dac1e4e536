#include "tools/leech/drive_info.h"

#include "tools/leech/terminal_text.h"
#include "tools/leech/version.h"

#include <cdio/device.h>

#include <string>
#include <utility>
#include <vector>

namespace leech {
namespace {

using CapabilityNames = std::vector<std::pair<unsigned, const char*>>;

// The order of a table is the order of the printed list, and a bit without an entry is left out
// silently. Reading, writing and the rest need separate tables because libcdio numbers the bits of
// each mask anew: the same value means something different in each.
const CapabilityNames kReadNames = {
    {CDIO_DRIVE_CAP_READ_AUDIO, "plays audio"},
    {CDIO_DRIVE_CAP_READ_CD_DA, "CD-DA (digital audio)"},
    {CDIO_DRIVE_CAP_READ_CD_G, "CD+G"},
    {CDIO_DRIVE_CAP_READ_CD_R, "CD-R"},
    {CDIO_DRIVE_CAP_READ_CD_RW, "CD-RW"},
    {CDIO_DRIVE_CAP_READ_DVD_ROM, "DVD-ROM"},
    {CDIO_DRIVE_CAP_READ_DVD_R, "DVD-R"},
    {CDIO_DRIVE_CAP_READ_DVD_PR, "DVD+R"},
    {CDIO_DRIVE_CAP_READ_DVD_RAM, "DVD-RAM"},
    {CDIO_DRIVE_CAP_READ_DVD_RW, "DVD-RW"},
    {CDIO_DRIVE_CAP_READ_DVD_RPW, "DVD+RW"},
    {CDIO_DRIVE_CAP_READ_C2_ERRS, "C2 error pointers"},
    {CDIO_DRIVE_CAP_READ_MODE2_FORM1, "mode 2 form 1"},
    {CDIO_DRIVE_CAP_READ_MODE2_FORM2, "mode 2 form 2"},
    {CDIO_DRIVE_CAP_READ_MCN, "MCN"},
    {CDIO_DRIVE_CAP_READ_ISRC, "ISRC"},
};
const CapabilityNames kWriteNames = {
    {CDIO_DRIVE_CAP_WRITE_CD_R, "CD-R"},       {CDIO_DRIVE_CAP_WRITE_CD_RW, "CD-RW"},
    {CDIO_DRIVE_CAP_WRITE_DVD_R, "DVD-R"},     {CDIO_DRIVE_CAP_WRITE_DVD_PR, "DVD+R"},
    {CDIO_DRIVE_CAP_WRITE_DVD_RAM, "DVD-RAM"}, {CDIO_DRIVE_CAP_WRITE_DVD_RW, "DVD-RW"},
    {CDIO_DRIVE_CAP_WRITE_DVD_RPW, "DVD+RW"},  {CDIO_DRIVE_CAP_WRITE_MT_RAINIER, "Mount Rainier"},
    {CDIO_DRIVE_CAP_WRITE_BURN_PROOF, "burn-proof"},
};
const CapabilityNames kMiscNames = {
    {CDIO_DRIVE_CAP_MISC_CLOSE_TRAY, "closes its tray"},
    {CDIO_DRIVE_CAP_MISC_EJECT, "ejects"},
    {CDIO_DRIVE_CAP_MISC_LOCK, "locks the tray"},
    {CDIO_DRIVE_CAP_MISC_SELECT_SPEED, "sets its speed"},
    {CDIO_DRIVE_CAP_MISC_SELECT_DISC, "changes discs"},
    {CDIO_DRIVE_CAP_MISC_MULTI_SESSION, "reads multi-session discs"},
    {CDIO_DRIVE_CAP_MISC_MEDIA_CHANGED, "reports media changes"},
    {CDIO_DRIVE_CAP_MISC_RESET, "resets"},
    {CDIO_DRIVE_CAP_MISC_FILE, "is a file (disc image)"},
};

std::string capabilityText(unsigned bits, const CapabilityNames& names) {
  // These two bits say that the mask holds no answer, so they are tested before any name is looked
  // up; otherwise an unanswered query would be listed as "none".
  if (bits & CDIO_DRIVE_CAP_ERROR) return "could not be asked";
  if (bits & CDIO_DRIVE_CAP_UNKNOWN) return "unknown";
  std::string text;
  for (const auto& [bit, name] : names) {
    if (!(bits & bit)) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  // "none" stands for an empty mask and also for one whose set bits all lack an entry in names.
  return text.empty() ? "none" : text;
}

// The drive's own words, which its firmware may fill with anything.
std::string orUnknown(const char* text) {
  // The null test matters for the driver name, which arrives as a pointer; the vendor, model and
  // revision are arrays inside hw and can only be empty.
  return text && *text ? terminalText(text) : std::string("(not reported)");
}

std::string trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

DriveIdentity driveIdentity(const DiscSource& source) {
  DriveIdentity identity;
  identity.image = source.isImage;
  if (source.isImage) return identity;
  cdio_hwinfo_t hw{};
  if (!cdio_get_hwinfo(source.cdio.get(), &hw)) return identity;
  identity.vendor = trimmed(terminalText(hw.psz_vendor));
  identity.model = trimmed(terminalText(hw.psz_model));
  return identity;
}

void printDriveInfo(const DiscSource& source, std::FILE* out) {
  CdIo_t* cdio = source.cdio.get();
  std::fprintf(out, "%s\n", titleLine("drive description", source.name).c_str());
  std::fprintf(out, "Kind: %s\n", source.isImage ? "disc image, read like a CD drive" : "CD drive");
  std::fprintf(out, "%s: %s\n", source.isImage ? "Image file" : "Device", source.absolutePath.c_str());
  std::fprintf(out, "Driver: %s\n", orUnknown(cdio_get_driver_name(cdio)).c_str());

  cdio_hwinfo_t hw{};
  if (cdio_get_hwinfo(cdio, &hw)) {
    std::fprintf(out, "Vendor: %s\n", orUnknown(hw.psz_vendor).c_str());
    std::fprintf(out, "Model: %s\n", orUnknown(hw.psz_model).c_str());
    std::fprintf(out, "Revision: %s\n", orUnknown(hw.psz_revision).c_str());
  } else {
    std::fprintf(out, "Vendor, model, revision: not reported by the %s\n",
                 source.isImage ? "image driver" : "drive");
  }

  // Starting from no bits means a mask the call left untouched would print as "none" instead of
  // stray memory.
  cdio_drive_read_cap_t read = 0;
  cdio_drive_write_cap_t write = 0;
  cdio_drive_misc_cap_t misc = 0;
  cdio_get_drive_cap(cdio, &read, &write, &misc);
  std::fprintf(out, "Reads: %s\n", capabilityText(read, kReadNames).c_str());
  std::fprintf(out, "Writes: %s\n", capabilityText(write, kWriteNames).c_str());
  std::fprintf(out, "Other: %s\n", capabilityText(misc, kMiscNames).c_str());
  // The order of the tests matters: an image needs no drive capability, and the CD-DA bit tells
  // something only once the error and unknown bits are ruled out.
  if (source.isImage) {
    std::fprintf(out, "Digital audio: read straight from the image file\n");
  } else if (read & (CDIO_DRIVE_CAP_ERROR | CDIO_DRIVE_CAP_UNKNOWN)) {
    std::fprintf(out, "Digital audio: the drive did not say; a grab will try\n");
  } else {
    std::fprintf(out, "Digital audio: %s\n",
                 (read & CDIO_DRIVE_CAP_READ_CD_DA) ? "can be grabbed"
                                                    : "not offered (-o grabs anyway)");
  }
}

}  // namespace leech
