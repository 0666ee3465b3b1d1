#pragma once

// Starts the NX session and the methodology checker library.
class ZYNNXSetup
{
public:
    // 0: the session has started.
    static int UFInitialize(int argc, char** argv);
    static int IsUFInitialized();
    static int VekInitialize(int full);
    // Two caller-allocated 256-byte buffers.
    static void GetVekVersion(char*& first, char*& second);

    // Library side: back to the state at process start; used only by tests.
    static void ResetForTests();
};
