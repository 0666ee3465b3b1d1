#pragma once

// Hands the sub-assembly manager to the layers below it: the entry function's sub-assembly road and local
// work, the checks' child runs, the structure passes, the NX exporter and the NX part tools.
class ZynAppSubProcAccess
{
public:
    static void RegisterAll();
    // The one child run of a sub-process mode that the NX exporter and the link tools ask for; 0 when it
    // succeeded.
    static int RunSubProcess(int subProcMode);
};
