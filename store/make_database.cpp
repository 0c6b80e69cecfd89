// Build tool: makes the empty address book that ships with the program.
#include "store/create_database.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exit status is 2 for wrong usage, 1 for an unreadable schema or a failed build, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCHEMA.sql OUTPUT.mdb\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream schema;
    schema << in.rdbuf();
    // A file that did not open leaves `in` failed, so checking it after the copy catches a missing
    // schema.
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        store::createDatabase(argv[2], schema.str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
