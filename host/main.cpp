/*
 * Hands the process straight to `runHost`, whose result becomes the exit code.
 */
#include "host/host_application.h"

int main(int argc, char **argv) {
    return zyvo::host::runHost(argc, argv);
}
