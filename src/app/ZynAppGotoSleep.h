#pragma once

// The goto-sleep handshake for the engine's start-up and final clean-up and for the NX session holder.
class ZynAppGotoSleep
{
public:
    static void Register();
};
