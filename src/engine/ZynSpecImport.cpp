/*
 * Turns an import type number into a display name, using a numbering of its own that must not be
 * mixed with the export types.
 */
#include "ZynSpecImport.h"
#include <map>

std::string ZynSpecImport::GetName(ZynImportType type)
{
    static const std::map<int, std::string> kNames = {
        {1, "STEP"}, {3, "VDAFS"}, {4, "CATIA V5"}, {7, "STL"},     {8, "JT"},  {9, "MStn"},
        {11, "Hw"},  {13, "IV"},   {14, "VRML"},    {16, "PLMXML"}, {17, "TSL"}};
    // Types without an entry, such as 0, 18 and 19, give "Unknown".
    const auto found = kNames.find(type);
    return found == kNames.end() ? "Unknown" : found->second;
}
