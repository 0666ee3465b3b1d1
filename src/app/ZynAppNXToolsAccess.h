#pragma once

// Hands the run engine's road the NX part tools: the load options, the classify/validate mode, the kinematics
// dump of the input, the design tables of the patched structure and the home check.
class ZynAppNXToolsAccess
{
public:
    static void Register();
};
