/*
 * Passes the arguments, minus the program name, and the standard streams to run_headless and
 * returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return run_headless(args, std::cin, std::cout, std::cerr);
}
