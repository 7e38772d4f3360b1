#pragma once

namespace orvina {

// Makes `handler` the handler of SIGTERM and SIGINT (logout, shutdown, a service stopping, Ctrl+C),
// restarting the calls they interrupt.
void installTerminationHandler(void (*handler)(int));

// The two signals blocked or let through in the calling thread. A program that keeps them blocked
// in its working threads (one thread of its own takes them) lets a program it execs have them back
// (QProcess clears the mask in the children it starts).
void blockTerminationSignals();
void unblockTerminationSignals();

} // namespace orvina
