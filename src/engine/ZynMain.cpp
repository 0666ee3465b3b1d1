#include "ZynMain.h"
#include <iostream>
#include <string>

namespace
{
const std::string kRuler = "@@ " + std::string(62, '-');
}

int ZynMain(int argc, char** argv)
{
    (void)argv;
    std::cout << kRuler << "\n@@ INFO    : Starting NX processing via KOR/TivenNX (R391.5)\n" << kRuler << std::endl;
    if (argc < 2)
    {
        std::cout << "Usage: morlex [option file] [-Option=Value ...] [$Variable=Value ...]" << std::endl;
        return 0;
    }
    std::cout << "@@ ERROR   : This road of the program is not built yet." << std::endl;
    return 210;
}
