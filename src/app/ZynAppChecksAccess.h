#pragma once

// Hands the lower subsystems the check, repair and drawing operations: the drawing association of the NX
// export, the roads of the JT wrapping and of the meta- and master-data update, the product-creation child
// run, the artificial attributes of the structure passes and the title blocks of the master-data reading.
class ZynAppChecksAccess
{
public:
    static void RegisterAll();
};
