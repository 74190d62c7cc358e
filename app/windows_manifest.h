#pragma once
// Stands for the application manifest. The manifest has no run-time role:
// the Windows build links it into the executable as a resource (visual
// styles of the common controls, per-monitor DPI awareness); elsewhere
// there is nothing to carry.

namespace brindex {

struct WindowsManifest {};

}  // namespace brindex
