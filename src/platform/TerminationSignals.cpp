#include "platform/TerminationSignals.h"

#include <csignal>
#include <pthread.h>

namespace orvina {

void installTerminationHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

namespace {
void maskTerminationSignals(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(how, &set, nullptr);
}
} // namespace

void blockTerminationSignals()
{
    maskTerminationSignals(SIG_BLOCK);
}

void unblockTerminationSignals()
{
    maskTerminationSignals(SIG_UNBLOCK);
}

} // namespace orvina
