/*
 * Passes console control events on to one stored handler.
 */
#include <windows.h>

#include "ProcessSignals.h"

namespace app {

namespace {

void (*endRequestHandler)() = nullptr;

BOOL WINAPI ForwardConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (endRequestHandler) endRequestHandler();
        // TRUE keeps the default handler from ending the process at Ctrl+C or Ctrl+Break; other
        // events are left to it.
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void TurnWriteSignalsIntoErrors() {}

void OnEndRequest(void (*handler)())
{
    endRequestHandler = handler;
    SetConsoleCtrlHandler(ForwardConsoleEvent, TRUE);
}

}  // namespace app
