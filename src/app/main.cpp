#include "ZynMain.h"

int main(int argc, char** argv)
{
    return ZynMain(argc, argv);
}
