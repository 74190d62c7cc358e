#pragma once
// What assistive software is told about the program's window as a whole.

namespace brindex {

// Makes the toolkit present the main window as a frame, announced with its
// title, rather than as a plain pane. Installing again changes nothing.
void InstallWindowAccessibility();

}  // namespace brindex
