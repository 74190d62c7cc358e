#pragma once
// Running the Qt event loop from GoogleTest cases.

#include <functional>

namespace brindex::testing {

// Processes events until `done` holds or `limit_ms` has passed; returns
// whether `done` held. The limit only keeps a broken test from hanging.
bool RunEventsUntil(const std::function<bool()>& done, int limit_ms = 30000);

// Processes events for `ms`: for checking that something does not happen.
void RunEventsFor(int ms);

}  // namespace brindex::testing
