/*
 * Builds output file names from a path and the options OutFile, OutFormat and AsmMap, which are
 * read again on each call.
 */
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"

namespace
{
bool IsStepFormat(const std::string& format)
{
    return KeywordEquals(format, "STEP-AP214") || KeywordEquals(format, "STEP-AP203");
}

// The suffix of the output files of a format; empty for a format without one.
std::string SuffixOfFormat(const std::string& format)
{
    static const std::pair<const char*, const char*> table[] = {
        {"CATIA", "CATProduct"}, {"VDAFS", "vda"}, {"OpenInventor", "iv"},
        {"BIF", "bif"},          {"JT", "jt"},     {"VRML", "wrl"}};
    // Both STEP formats share one suffix and therefore have no row in the table.
    std::string suffix = IsStepFormat(format) ? "stp" : "";
    for (const auto& [value, known] : table)
        if (KeywordEquals(format, value))
            suffix = known;
    return suffix;
}
} // namespace

std::string ZynFileTools::GetStepFileName(const std::string& path)
{
    // RemoveSuffix changes its argument in place, so it works on a copy.
    std::string copy = path;
    return RemoveSuffix(copy) + ".stp";
}

std::string ZynFileTools::GetJtFileName(const std::string& path)
{
    std::string copy = path;
    return RemoveSuffix(copy) + ".jt";
}

std::string ZynFileTools::AddOutFilePrefix(const std::string& name)
{
    std::string stem = GetPathTail(ZynOptionList::Text("OutFile"));
    RemoveSuffix(stem);
    // With the stem "car", "wheel" becomes "car_wheel", while "car_wheel" and also "carpet" stay
    // as they are, because only the leading characters are compared.
    if (name.compare(0, stem.size(), stem) != 0)
        return stem + "_" + name;
    return name;
}

std::string ZynFileTools::GetFileNameForOutFormat(const std::string& path)
{
    std::string tail = GetPathTail(path);
    std::string format = ZynOptionList::Text("OutFormat");
    if (IsStepFormat(format))
        return GetStepFileName(tail);
    if (KeywordEquals(format, "JT"))
        return GetJtFileName(tail);
    // Formats other than STEP and JT get the bare name without a suffix.
    return RemoveSuffix(tail);
}

std::string ZynFileTools::GetModelOutFileName(const std::string& path)
{
    std::string name = ZynFolderTools::GetOutFileDir() + GetPathTail(path);
    // Unless AsmMap is "cc6", the models all get the one name in OutFile. With "cc6" and format
    // JT, "wheel.prt" becomes "wheel.jt" in the output directory.
    if (!KeywordEquals(ZynOptionList::Text("AsmMap"), "cc6"))
        return ZynOptionList::Text("OutFile");
    RemoveSuffix(name);
    return name + "." + SuffixOfFormat(ZynOptionList::Text("OutFormat"));
}
