#pragma once

// The DS/DZ feature assignments at start-up: the manager's hooks for the road and the TSL exporter.
class ZynAppDsdzAccess
{
public:
    static void RegisterAll();
};
