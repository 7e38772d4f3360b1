#pragma once

namespace orvina {

// Makes `handler` the handler of SIGTERM and SIGINT (logout, shutdown, a service stopping, Ctrl+C),
// restarting the calls they interrupt.
void installTerminationHandler(void (*handler)(int));

// The two signals blocked or let through in the calling thread, for a program that keeps them
// blocked in its working threads and lets one thread of its own take them (QProcess clears the mask
// in the children it starts).
void blockTerminationSignals();
void unblockTerminationSignals();

} // namespace orvina
