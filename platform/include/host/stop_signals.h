// Requests from outside to end the program (SIGTERM, SIGINT, SIGHUP): each is
// taken as the user closing the show, at the next point the program looks:
// the message pump, and the steps of loading.
#pragma once

namespace host {

// Installs the handlers.  Called before the display opens, so its library
// keeps them instead of installing its own.
void InstallStopSignals();
// True once one of those signals has arrived (since ClearStopRequest).
bool StopRequested();
// How many have arrived in all; lets a poller act once per request.
unsigned StopRequests();
// Forgets an earlier request (tests).
void ClearStopRequest();

} // namespace host
