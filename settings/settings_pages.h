// The settings dialog's notebook pages, by the number every window opens
// them with. "Discs" came last of all, so it sits before "About", which
// stays the last tab; callers name pages by these, never by number.
#pragma once

namespace tonvik {

inline constexpr int kGeneralPage = 0;
inline constexpr int kLeechPage = 1;
inline constexpr int kPathsPage = 2;
inline constexpr int kDiscsPage = 3;
inline constexpr int kAboutPage = 4;
inline constexpr int kSettingsPageCount = 5;

}  // namespace tonvik
