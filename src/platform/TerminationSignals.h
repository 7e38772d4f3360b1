#pragma once

namespace orvina {

// Makes `handler` the handler of SIGTERM and SIGINT (logout, shutdown, a service stopping, Ctrl+C),
// restarting the calls they interrupt.
void installTerminationHandler(void (*handler)(int));

} // namespace orvina
