/*
 * Tests standard error with isatty, which returns 1 only for a terminal.
 */
#include "cli/Terminal.h"

#include <unistd.h>

namespace jq5m::cli {

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace jq5m::cli
