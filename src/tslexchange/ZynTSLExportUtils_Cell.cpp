#include "ZynTSLExportUtils.h"
#include <charconv>

void ZynTSLExportUtils::AppendPlacementCell(std::string& text, double value)
{
    char cell[kPlacementCellRoom];
    text.append(cell, WritePlacementCell(cell, value));
}

char* ZynTSLExportUtils::WritePlacementCell(char* out, double value)
{
    // The digits "%.16f" shows, without the C locale.
    return std::to_chars(out, out + kPlacementCellRoom, value, std::chars_format::fixed, 16).ptr;
}
