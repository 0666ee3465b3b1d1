#pragma once

// PLMXML and XPDM at start-up: the PLMXML exporter, the PLMXML and XPDM importers and their hooks.
class ZynAppPlmxmlAccess
{
public:
    static void RegisterAll();
};
