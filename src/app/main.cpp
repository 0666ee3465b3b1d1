#include "ZynMain.h"

int main(int argc, char** argv, char**)
{
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
