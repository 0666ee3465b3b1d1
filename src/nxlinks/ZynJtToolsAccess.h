#pragma once

// Hands the JT tools to the layers below that call them: the structure's JT mirror pass and clone-workaround
// method, and the meta-data writer's erasing of mirrored parts' geometric attributes.
class ZynJtToolsAccess
{
public:
    static void RegisterAll();
};
