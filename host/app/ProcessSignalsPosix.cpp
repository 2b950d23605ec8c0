/*
 * Ignores the two write signals and passes SIGINT and SIGTERM on to one stored handler.
 */
#include <csignal>

#include "ProcessSignals.h"

namespace app {

namespace {

void (*endRequestHandler)() = nullptr;

}  // namespace

void TurnWriteSignalsIntoErrors()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void OnEndRequest(void (*handler)())
{
    // Stored before the signals are hooked, so the first one finds it.
    endRequestHandler = handler;
    const auto forward = [](int) {
        if (endRequestHandler) endRequestHandler();
    };
    std::signal(SIGINT, forward);
    std::signal(SIGTERM, forward);
}

}  // namespace app
