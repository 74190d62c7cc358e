#pragma once
// The program's icon for its window and task bar: the staircase at 16, 32
// and 48 px.

#include <QIcon>

namespace brindex {

// The pixels are kept unencoded in the resources: reading any encoded
// picture makes the toolkit load and ask every image-format plug-in
// installed, a cost paid at every start for three small images.
QIcon ProgramIcon();

}  // namespace brindex
