#pragma once

namespace jq5m::cli {

// Whether standard error is a terminal, where progress redraws one line as a bar.
bool StderrIsTerminal();

}  // namespace jq5m::cli
