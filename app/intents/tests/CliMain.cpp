// The command line of `vorelo` on its own, for the tests: 99 stands for "a normal launch".
#include "app/intents/CommandLine.hpp"

int main(int argc, char **argv)
{
    vorelo::handleCommandLine(argc, argv);
    return 99;
}
