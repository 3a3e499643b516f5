// Entry point of kibako-cli: hands the arguments and the standard streams to the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kibako::cli::RunCommandLine(args, std::cin, std::cout, std::cerr);
}
