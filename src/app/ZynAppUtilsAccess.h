#pragma once

// Hands the engine, the NX scanner and the assembly nodes the check and repair utilities: the environment
// dump, stack trace and task list, the check of all loaded parts for disallowed NX parts, and the option hook
// of product labels.
class ZynAppUtilsAccess
{
public:
    static void RegisterAll();
};
