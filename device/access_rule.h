#pragma once
// Where a user's access to a controller comes from, for the programs' hint
// to a user whose controller is present but cannot be opened.

namespace brindex {

// On Linux the installed udev rule (60-brindex.rules) grants access once the
// controller has been plugged in again; elsewhere no rule is involved.
#if defined(__linux__)
inline constexpr bool kAccessComesFromUdevRule = true;
#else
inline constexpr bool kAccessComesFromUdevRule = false;
#endif

}  // namespace brindex
