#pragma once
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// What a structure is made of, independent of entity ids and node order: per node its part number, kind
// and file, per child link the child's part number, relation count and placement.
inline std::vector<std::string> StructureSignature()
{
    std::vector<std::string> lines;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        std::ostringstream line;
        line << node->GetProductIdentifier() << " kind " << node->GetClassId() << " file "
             << std::filesystem::path(node->GetFilename()).filename().string();
        std::vector<std::string> links;
        for (AsmLink* link : node->ChildLinks())
        {
            double rotation[3][3];
            double translation[3];
            double scale = 0;
            link->GetTransformation(rotation, translation, scale);
            std::ostringstream text;
            text << std::setprecision(12) << " -> " << link->GetChild()->GetProductIdentifier() << " x"
                 << link->GetRelCount();
            for (const auto& row : rotation)
                for (double cell : row)
                    text << " " << cell;
            for (double cell : translation)
                text << " " << cell;
            links.push_back(text.str());
        }
        std::sort(links.begin(), links.end());
        for (const std::string& link : links)
            line << link;
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}
