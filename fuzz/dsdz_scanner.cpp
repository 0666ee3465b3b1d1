// The "AssignedFeatures" scanner (ZynDSDZXMLScanner::GetResult: text -> scratch file -> XML -> items) with
// the mapping it calls. Input: the text, as the feature data of a CAD part would hold it. Promised: a text
// the mapping cannot take ends the run with abort code 291; otherwise every item is a DS or DZ item with both
// entities and the owning part's number; no scratch file stays behind; and items whose values are plain
// text come back the same when the writer writes them and the scanner reads them again.
#include "AsmNode.h"
#include "FuzzSupport.h"
#include "ZynDSDZData.h"
#include "ZynDSDZXMLScanner.h"
#include "ZynDSDZXMLWriter.h"
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>

namespace
{
void Release(const ZynDSDZDataMap& map)
{
    for (const auto& [item, value] : map)
    {
        delete item->GetTSLNodeEntity();
        delete item->GetTSLRelEntity();
        delete item;
    }
}

bool ScratchFileLeft()
{
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::ScratchDir()))
        if (entry.path().filename().string().find("DSDZ-") != std::string::npos)
            return true;
    return false;
}

bool Plain(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Whether the writer takes every item and every value reads back unchanged. Read items carry no feature name
// nor regulation group, so the writer puts all DZ items into one group with the values of the first: only
// DZ items that agree on those values come back as they were.
bool WritableAsPlainText(const ZynDSDZDataMap& map, const std::string& partNumber)
{
    if (!Plain(partNumber) || partNumber.empty())
        return false;
    const ZynTSLEntity* firstDZ = nullptr;
    for (const auto& [item, value] : map)
    {
        if (item->GetType() == ZYN_DSDZDATATYPE_DZ)
        {
            const ZynTSLEntity* relation = item->GetTSLRelEntity();
            if (!firstDZ)
                firstDZ = relation;
            for (const char* name : {"J0featurenumber", "J0additionaldesc"})
                if (relation->GetOptAttrVal(name) != firstDZ->GetOptAttrVal(name))
                    return false;
        }
        for (const ZynTSLEntity* entity : {item->GetTSLNodeEntity(), item->GetTSLRelEntity()})
            for (const auto& [name, text] : entity->GetAttributes())
                if (!Plain(text))
                    return false;
        const std::string number = item->GetTSLRelEntity()->GetOptAttrVal("J0featurenumber");
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return true;
}

ZynDSDZDataMap Scan(const std::string& text)
{
    try
    {
        return ZynDSDZXMLScanner(text).GetResult();
    }
    catch (const ZynError&)
    {
        FUZZ_CHECK(gRoxLumen.GetAbortCode() == 291, std::to_string(gRoxLumen.GetAbortCode()));
        return {};
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynTSLFile::ResetModelForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    gRoxLumen.SetWorkingDir(fuzz::ScratchDir());
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ZynDSDZDataMap map = Scan(text);
    FUZZ_CHECK(!ScratchFileLeft(), "scratch file removed");
    std::string partNumber;
    for (const auto& [item, value] : map)
    {
        FUZZ_CHECK(value == 1, std::to_string(value));
        FUZZ_CHECK(item->GetTSLNodeEntity() && item->GetTSLRelEntity(), "both entities");
        FUZZ_CHECK(item->GetType() == ZYN_DSDZDATATYPE_DS || item->GetType() == ZYN_DSDZDATATYPE_DZ,
                   item->GetTypeAsString());
        if (partNumber.empty())
            partNumber = item->GetOwningPartNumber();
        FUZZ_CHECK(item->GetOwningPartNumber() == partNumber, fuzz::Show(item->GetOwningPartNumber()));
    }

    if (!map.empty() && WritableAsPlainText(map, partNumber))
    {
        AsmNode node("/parts/part.prt");
        node.SetMetaDataEncoding(1);
        node.SetProductIdentifier(partNumber);
        ZynDSDZDataMap written = map;
        const std::string document = ZynDSDZXMLWriter(&node, written).GetResult();
        FUZZ_CHECK(!document.empty(), "plain items are written");
        const ZynDSDZDataMap back = Scan(document);
        FUZZ_CHECK(back.size() == map.size() && ZynDSDZData::Equals(map, back), fuzz::Show(document));
        Release(back);
    }
    Release(map);
    return 0;
}
