/*
 * Reads dimensions and cells straight from the text of a matrix value, scanning the string again
 * on each call instead of building a table. Row 0 holds the column names and counts as a row; its
 * width is what later rows are measured against.
 */
#include "ZynMDUtils.h"

#include "ZynRoxLumen.h"

#include <algorithm>

int ZynMDUtils::IsMatrixVal(const std::string& value)
{
    return value.find('\t') != std::string::npos ? 1 : 0;
}

int ZynMDUtils::GetMatrixRows(const std::string& value)
{
    // Line feeds separate rows, so two of them mean three rows, and an empty value still counts as
    // one row.
    return 1 + static_cast<int>(std::count(value.begin(), value.end(), '\n'));
}

int ZynMDUtils::GetMatrixCols(const std::string& value)
{
    int cols = 1;
    int cells = 1;
    bool firstRow = true;
    for (char c : value)
    {
        if (c == '\t')
        {
            ++cells;
            if (firstRow)
                ++cols;
        }
        else if (c == '\n')
        {
            // In the first row both counters grow together, so the test passes there. For
            // "A\tB\n1\n" the second row ends with cells = 1 against cols = 2 and aborts.
            if (cells != cols)
            {
                gRoxLumen.Abort("Inconsistent number of columns in matrix value " + value);
                return cols;
            }
            cells = 1;
            firstRow = false;
        }
    }
    return cols;
}

std::string ZynMDUtils::GetMatrixVal(const std::string& value, int col, int row)
{
    int r = 0;
    int c = 0;
    std::string cell;
    for (char ch : value)
    {
        // The cell fills only at the wanted position, so the next delimiter after it has text is
        // its end. For "A\tB\n1\t2", column 1 and row 1 give "2"; an empty cell or a position
        // outside the matrix gives an empty string.
        if ((ch == '\n' || ch == '\t') && !cell.empty())
            break;
        if (ch == '\n')
        {
            ++r;
            c = 0;
        }
        else if (ch == '\t')
            ++c;
        else if (c == col && r == row)
            cell += ch;
    }
    return cell;
}

std::string ZynMDUtils::GetMatrixColName(const std::string& value, int col)
{
    return GetMatrixVal(value, col, 0);
}

void ZynMDUtils::DumpMatrixVal(const std::string& value)
{
    const std::string module = "ZynMDUtils::DumpMatrixVal";
    gRoxLumen.DebugMessage(module, "DumpMatrixVal : " + value);
    gRoxLumen.DebugMessage(module, "IsMatrixVal   : " + std::to_string(IsMatrixVal(value)));
    const int cols = GetMatrixCols(value);
    const int rows = GetMatrixRows(value);
    gRoxLumen.DebugMessage(module, "GetMatrixCols : " + std::to_string(cols));
    gRoxLumen.DebugMessage(module, "GetMatrixRows : " + std::to_string(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
        {
            const std::string where = "[" + std::to_string(i) + "," + std::to_string(j) + "] : ";
            // GetMatrixVal takes the column first, hence j before i.
            gRoxLumen.DebugMessage(module, (i == 0 ? "GetMatrixColName" : "GetMatrixRows   ") + where +
                                               GetMatrixVal(value, j, i));
        }
}
