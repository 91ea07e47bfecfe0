#pragma once

class Program;
class Runs;

// SIGINT and SIGTERM end the run at once: every window closes as if its user had
// closed it, and none asks first, so that a receive under way keeps its part.
// They reach the event loop through a socket pair, as a handler may only write.
void endOnSignals(Program &program);
// Every run of the process.
void endOnSignals(Runs &runs);
