#pragma once

// Hands the lower subsystems the check, repair and drawing operations: the drawing association of the NX
// export, the roads of the JT wrapping and of the meta- and master-data update, the product-creation child
// run, the artificial attributes of the structure passes, the title blocks of the master-data reading and
// the report of the files the global clone renamed.
class ZynAppChecksAccess
{
public:
    static void RegisterAll();
};
