#ifndef WENDREL_LOCK_H
#define WENDREL_LOCK_H

namespace wendrel::sys {

// A port provides: an advisory exclusive lock on an open file, held until
// every descriptor of it is closed, that can be tried without waiting.

enum class LockTry { taken, busy, failed };

// Takes the lock on fd if no one holds it.
LockTry try_lock_exclusive(int fd);

// Waits for the lock on fd, through interruptions; false when locking fails.
bool lock_exclusive(int fd);

} // namespace wendrel::sys

#endif
