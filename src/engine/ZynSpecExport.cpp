/*
 * Supplies the neutral behaviour of an export module: output operations that do nothing and
 * queries that answer with an empty, zero or null value. A format module overrides what its format
 * needs, and calls to the rest pass without effect. The constructor fixes the assembly-map mode
 * from the options, and three look-ups read name, styling flag and colour of a tag through the
 * same GetMaterialInfo call. EmitStyling joins both sides by sending a looked-up colour to the
 * virtual OutMaterial.
 */
#include "ZynSpecExport.h"
#include "ZynEngineServices.h"
#include "ZynOptionList.h"
#include <map>

ZynSpecExport::ZynSpecExport()
{
    // The comparison is exact: "CC1" gives 1, "CC2" gives 2, and all other texts, also an empty
    // one, give 6.
    const std::string asmMap = ZynOptionList::Text("AsmMap");
    if (asmMap == "CC1")
        mAsmMapMode = 1;
    else if (asmMap == "CC2")
        mAsmMapMode = 2;
    else
        mAsmMapMode = 6;
}

ZynSpecExport::~ZynSpecExport() = default;

void ZynSpecExport::FinishFile() {}
int ZynSpecExport::PerformDirectProcessing(std::string)
{
    // The text is ignored and the result is fixed, so a module with direct processing has to
    // override this.
    return -9999;
}
void ZynSpecExport::OutComment(std::string) {}
void ZynSpecExport::OutNodeEnd() {}
void ZynSpecExport::OutDEF(std::string) {}
void ZynSpecExport::OutUSE(std::string) {}
void ZynSpecExport::OutSoFile(std::string, std::string*) {}
void ZynSpecExport::OutIndexedFaceSet(std::vector<SDAI_NSP::sdaid_stru>*) {}
std::string ZynSpecExport::GetDefLabel(const std::string&)
{
    return "";
}
void ZynSpecExport::OutSeparator(const std::string&) {}
void ZynSpecExport::OutSeparatorEnd() {}
void ZynSpecExport::OutSwitch(const std::string&) {}
void ZynSpecExport::OutDrawStyle(COLOR) {}
void ZynSpecExport::OutLabel(std::string) {}
void ZynSpecExport::OutComplexity() {}
void ZynSpecExport::OutMaterial(COLOR, bool) {}
void ZynSpecExport::SetOutPrefix(const std::string&) {}
int ZynSpecExport::IsPrefixed()
{
    return 0;
}
void ZynSpecExport::OutTransform(double*, double, int, double*, double) {}
void ZynSpecExport::OutAxisPlacement(const std::string&, double*, double*, double*) {}
void ZynSpecExport::OutPointSet(long, int, double (*)[3], const SDAI_NSP::sdaid_stru&) {}
void ZynSpecExport::OutLineSet(long, int, double (*)[3]) {}
void ZynSpecExport::OutCircle(long, double*, double*, double*, double, double, double) {}
void ZynSpecExport::OpenLayer(const std::string&) {}
void ZynSpecExport::CloseLayer() {}
void ZynSpecExport::PushStructureNode(AsmNode*, const char*, int) {}
void ZynSpecExport::PopStructureNode() {}
void ZynSpecExport::OutStructure(AsmNode*) {}
void ZynSpecExport::AddToGroup(const std::string&) {}
bool ZynSpecExport::SupportsFeature(ZynExportFeatures)
{
    return false;
}
std::string ZynSpecExport::FindRealStorageName(void*)
{
    return "";
}
ZynCatiaDoc* ZynSpecExport::FindPhysicalCatiaV5Doc(const std::string&)
{
    // Callers must expect null unless the module overrides the search.
    return nullptr;
}
write_asm_file ZynSpecExport::GetWriteAsmFile()
{
    return 0;
}
void ZynSpecExport::SetWriteAsmFile(write_asm_file) {}
void ZynSpecExport::PostProcessOpen() {}
void ZynSpecExport::PostProcessClosed() {}

std::string ZynSpecExport::GetName(ZynExportType type)
{
    static const std::map<int, std::string> kNames = {
        {1, "VDAFS"},        {2, "BIF"},        {3, "CATIA V5"}, {5, "STEP"}, {7, "IGES"},
        {8, "OpenInventor"}, {9, "DPE"},        {10, "STL"},     {12, "JT"},  {14, "PLMXML"},
        {16, "VRML"},        {17, "classmate"}, {18, "GeoList"}, {20, "KBL"}, {25, "TSL"}};
    // Numbers with no entry, such as 4 or 6, give "Unknown". This numbering is separate from that
    // of ZynSpecImport: STEP is 5 here and 1 there.
    const auto found = kNames.find(type);
    return found == kNames.end() ? "Unknown" : found->second;
}

std::string ZynSpecExport::GetNameFromTag(long tag)
{
    std::string name;
    bool styling = false;
    COLOR color{};
    // "#Unknown" marks a failed look-up only; a record that is found returns its name as
    // delivered, even if that is empty.
    return ZynEngineServices::GetMaterialInfo(tag, name, styling, color) ? name : "#Unknown";
}

bool ZynSpecExport::HasStyling(long tag)
{
    std::string name;
    bool styling = false;
    COLOR color{};
    // Both conditions count: a tag without a record has no styling, and neither has a record whose
    // flag is off.
    return ZynEngineServices::GetMaterialInfo(tag, name, styling, color) && styling;
}

void ZynSpecExport::EmitStyling(long tag)
{
    std::string name;
    bool styling = false;
    COLOR color{};
    // The call is virtual, so the colour reaches the override of the actual module; with the body
    // of this class it would be dropped.
    if (ZynEngineServices::GetMaterialInfo(tag, name, styling, color) && styling)
        OutMaterial(color, false);
}
