#include "tests/support/TestRegistry.h"

// The main of every test program (cmake/KeypadTest.cmake): runs the test class
// the first argument names.
int main(int argc, char* argv[])
{
    return TestRegistry::exec(argc, argv);
}
