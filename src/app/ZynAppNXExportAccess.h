#pragma once

// Hands the NX exporter the part tools' meta data, master data and instance lines; every other operation
// keeps the answers of a build without its subsystem.
class ZynAppNXExportAccess
{
public:
    static void Register();
};
