#pragma once
// libburn, started once for the program. Its messages are queued, never
// printed; the burner reads the failures among them for LastError.

#include <QString>

namespace platform::burn {

// Starts libburn on first use; false when it cannot start (then no real
// drive is listed). Thread-safe.
bool LibburnReady();
// The text of the worst message libburn queued since the last call ("SORRY"
// or worse), the queue emptied; empty when there was none.
QString TakeLibburnFailures();

}  // namespace platform::burn
