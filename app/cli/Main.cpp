/*
 * Runs the command-line program and returns Main's result as the exit status.
 */
#include "cli/Cli.h"

int main(int argc, char** argv) { return jq5m::cli::Main(argc, argv); }
