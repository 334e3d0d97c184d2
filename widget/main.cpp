/*
 * Hands the command line to TambleWidgets::main and returns its exit code.
 */
#include "widget/TambleWidgets.hpp"

int main(int argc, char **argv)
{
    return vorelo::TambleWidgets::main(argc, argv);
}
