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

// What a signature holds beyond files, links, part numbers and placements.
enum class SignatureDetail
{
    Structure,
    // Also per node its nomenclature and revision, per link its instance name.
    WithPartData
};

// A revision "main,sequence" with the zeros that fill its whole-number parts dropped: the PDM writes 2,3
// where a revision read back from a part comes as 0002,003.
inline std::string RevisionWithoutFill(const std::string& revision)
{
    std::string result;
    std::istringstream parts(revision);
    for (std::string part; std::getline(parts, part, ',');)
    {
        const bool number = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        if (number)
            part = part.substr(std::min(part.find_first_not_of('0'), part.size() - 1));
        result += (result.empty() ? "" : ",") + part;
    }
    return result;
}

// What a structure is made of, independent of entity ids and node order: per node its part number, kind
// and file, per child link the child's part number, relation count and placement.
inline std::vector<std::string> StructureSignature(SignatureDetail detail = SignatureDetail::Structure)
{
    const bool partData = detail == SignatureDetail::WithPartData;
    std::vector<std::string> lines;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        std::ostringstream line;
        line << node->GetProductIdentifier() << " kind " << node->GetClassId() << " file "
             << std::filesystem::path(node->GetFilename()).filename().string();
        if (partData)
            line << " nomenclature >" << node->GetProductLabel() << "< revision >"
                 << RevisionWithoutFill(node->GetProductRevision()) << "<";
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
            if (partData)
                text << " named >" << link->GetAssembledInstanceName(0, 0) << "<";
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
