#pragma once
// Running the Qt event loop from tests. A test waits for a state, never
// for a time: there is deliberately no "run for N ms".

#include <functional>

namespace brindex::testing {

// Processes events until `done` holds or `limit_ms` has passed; returns
// whether `done` held. The limit only keeps a broken test from hanging.
bool RunEventsUntil(const std::function<bool()>& done, int limit_ms = 30000);

}  // namespace brindex::testing
