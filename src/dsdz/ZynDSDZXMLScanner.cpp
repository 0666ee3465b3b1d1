/*
 * Turns one AssignedFeatures text into DS/DZ items. The text is written to a scratch file, parsed
 * from there into an entity store, and path queries then fetch the owning part's id, the table of
 * parts and the DS and DZ assignments. Each assignment that refers to the owning part goes to
 * ZynDSDZXMLUtils::MapDSDZResult, which builds the items. Without a matching part for the owner
 * the scan ends with an empty result. The two counters are shared by all scans of the process and
 * are plain integers without a lock.
 */
#include "ZynDSDZXMLScanner.h"
#include "ZynComparatorBag.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLPathComparator.h"
#include "ZynXMLQuery.h"
#include "ZynXMLReaderGeneric.h"
#include <map>
#include <vector>

namespace
{
// Numbers the scans; the scratch file and the optional store dump of one scan carry the same
// number.
int gScanCounter = 0;
// Moves on with every name tried, also with a failed one, so names made by one process differ
// until ResetForTests sets it back.
int gFileCounter = 0;
constexpr int kMaxFileTries = 1000;

// The scratch copy of the scanned text: a new file of its own (an existing file of that name is never
// reused nor removed), deleted at the end of the scan unless the test switch keeps it.
class ScratchFile
{
public:
    ScratchFile(int scan, const std::string& text) : mKeep(ZynSystemTools::TestSwitchIsSetTo("KeepDSDZXml"))
    {
        // A name that is already taken costs one try only. For process 812 and scan 1 the names
        // are 812_1_DSDZ-1.xml, then 812_2_DSDZ-1.xml, and so on.
        for (int tries = 0; tries < kMaxFileTries; ++tries)
        {
            const std::string name = std::to_string(ZynSystemTools::GetPID()) + "_" +
                                     std::to_string(++gFileCounter) + "_DSDZ-" + std::to_string(scan) +
                                     ".xml";
            mPath = gRoxLumen.InWorkingDir(name);
            std::string error;
            if (ZynFileSystem::WriteNewFile(mPath, text + "\n", error))
            {
                mCreated = true;
                return;
            }
            // When the write failed and no file stands at the path, the name was not the problem,
            // so another name would not help.
            if (!ZynFileTools::Exists(mPath))
                break;
        }
        gRoxLumen.SevereWarning("Cannot append a line to >" + mPath + "<");
    }
    ~ScratchFile()
    {
        if (mCreated && !mKeep)
            ZynFileTools::RemoveFile(mPath);
    }
    // A copy would delete the same file a second time, or while the other object still needs it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return mPath; }

private:
    bool mKeep;
    // Set only after a successful write, so the destructor cannot delete a file that belongs to
    // somebody else.
    bool mCreated = false;
    std::string mPath;
};

// The generic reader with two more rules. A document type declaration stops the parse, so no entity
// declared in the text is ever expanded. Values stay UTF-8 whatever the document declares: the mapping tags
// every value it copies as UTF-8, and a Latin-1 value under that tag would be garbled at the next write.
class DsdzReader : public ZynXMLReaderGeneric
{
protected:
    void SetHandlers(XML_Parser parser) override
    {
        ZynXMLReaderGeneric::SetHandlers(parser);
        SetEncoding(ENCODING_UTF8);
        // Expat hands a callback the user data, not the parser, and XML_StopParser needs the
        // parser.
        mParser = parser;
        XML_SetStartDoctypeDeclHandler(parser, RefuseDoctype);
    }

private:
    static void RefuseDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // The user data are taken to be a ZynXMLReader pointer, so the cast goes through that type
        // first. A direct cast from void* would give a wrong address if that base did not lie at
        // the start of the object.
        auto* reader = static_cast<DsdzReader*>(static_cast<ZynXMLReader*>(userData));
        gRoxLumen.SevereWarning("DSDZ data with a document type declaration, refused");
        // XML_FALSE makes the stop final; the parse cannot be resumed.
        XML_StopParser(reader->mParser, XML_FALSE);
    }

    XML_Parser mParser = nullptr;
};

std::vector<ZynXMLEntity*> EntitiesAt(ZynXMLFileGeneric* store, const std::string& path)
{
    ZynXMLPathComparator comparator(path, FULL_MATCH, false);
    ZynComparatorBag bag(&comparator);
    return ZynXMLQuery(store).GetEntities(&bag);
}

void Severe(const std::string& text)
{
    gRoxLumen.SevereWarning(text, "");
}

// No owner and several owners are treated alike: the first of several is not picked, since nothing
// tells which one is meant.
std::string OwningPartId(ZynXMLFileGeneric* store)
{
    const std::vector<ZynXMLEntity*> owners = EntitiesAt(store, "/AssignedFeatures/Header/OwningPart");
    if (owners.size() == 1)
        return owners.front()->GetAttrVal("id", 0);
    Severe("DSDZ data without (unique) /AssignedFeatures/Header/OwningPart");
    return "";
}

std::map<std::string, ZynXMLEntity*> PartTable(ZynXMLFileGeneric* store)
{
    std::map<std::string, ZynXMLEntity*> table;
    const std::vector<ZynXMLEntity*> parts = EntitiesAt(store, "/AssignedFeatures/Partnumbers/Part");
    if (parts.empty())
        Severe("DSDZ data without <Partnumbers> section");
    for (ZynXMLEntity* part : parts)
    {
        std::string id;
        if (!part->HasAttr("id"))
        {
            Severe("DSDZ <Part> data without id");
            part->Dump(0, 1);
        }
        else
            id = part->GetAttrVal("id", 0);
        // The repetition is reported, yet the later part replaces the earlier one. Of two parts
        // with id 2 the second is the one the owner lookup gets.
        if (table.count(id))
            Severe("DSDZ <Part>: duplication of id=" + id);
        table[id] = part;
        // The part stays in the table. This matters only if it is the owner: MapDSDZResult then
        // faults on the first assignment that refers to it.
        if (!part->HasAttr("partnumber"))
        {
            Severe("DSDZ <Part> data without partnumber");
            part->Dump(0, 1);
        }
    }
    return table;
}

// Whether the assignment refers to the owning part; every defect on the way is reported.
bool RefersToOwningPart(ZynXMLEntity* assignment, const std::map<std::string, ZynXMLEntity*>& parts,
                        const std::string& owningId)
{
    ZynXMLEntity* references = assignment->GetChild("PartReferences");
    if (!references)
    {
        Severe("DSDZ entity has no <PartReferences> :");
        assignment->Dump(2, 1);
        return false;
    }
    if (references->GetChildren().empty())
    {
        Severe("DSDZ entity has no <PartReferences>/<Partref> :");
        assignment->Dump(2, 1);
        return false;
    }
    // One match is enough, in whatever place. With owner 2 and the references 3 and 2, part 3 is
    // known but not the owner, so the loop goes on and 2 gives true. An unknown id is reported
    // without ending the search.
    for (ZynXMLEntity* reference : references->GetChildren())
    {
        const std::string id = reference->GetAttrVal("id", 0);
        if (!parts.count(id))
        {
            Severe("DSDZ entity has a <Partref> without matching <Part> :");
            assignment->Dump(2, 1);
        }
        else if (id == owningId)
            return true;
    }
    // An assignment of another part is no defect, hence a debug message and not a severe warning.
    gRoxLumen.DebugMessage("", "DSDZ entity has no <Partref> matching the <OwningPart>, skipping :", "");
    assignment->Dump(2, 1);
    return false;
}
} // namespace

ZynDSDZXMLScanner::ZynDSDZXMLScanner(const std::string& text) : mXMLText(text) {}

ZynDSDZXMLScanner::~ZynDSDZXMLScanner() = default;

void ZynDSDZXMLScanner::Dump(int) const {}

ZynDSDZDataMap ZynDSDZXMLScanner::GetResult()
{
    return GetResultInternally();
}

ZynDSDZDataMap ZynDSDZXMLScanner::GetResultInternally()
{
    const int scan = ++gScanCounter;
    if (ZynDSDZData::IsDebug())
        gRoxLumen.DebugMessage("ZynDSDZXMLScanner::GetResultInternally",
                               "Scan #" + std::to_string(scan) + " of " + std::to_string(mXMLText.size()) +
                                   " characters");
    ScratchFile file(scan, mXMLText);
    DsdzReader reader;
    // A document type declaration stands before the root element, so after a refused one the
    // queries below find neither owner nor parts and the result is empty.
    reader.ParseFile(file.Path());
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    store->DumpEntities();
    if (ZynSystemTools::TestSwitchIsSetTo("DumpXMLFileGeneric"))
        store->WriteEntities(gRoxLumen.InWorkingDir("ZynXMLFileGeneric-" + std::to_string(scan) + ".xml"), 0);

    ZynDSDZDataMap result;
    const std::string owningId = OwningPartId(store);
    const std::map<std::string, ZynXMLEntity*> parts = PartTable(store);
    const auto owner = parts.find(owningId);
    if (owner == parts.end())
    {
        Severe("Found no matching <Part> for <OwningPart>::id = " + owningId);
        gRoxLumen.ForcedInfo(mXMLText, "");
        return result;
    }
    std::vector<ZynXMLEntity*> assignments = EntitiesAt(store, "/AssignedFeatures/DSAssignments/DS");
    for (ZynXMLEntity* dz : EntitiesAt(store, "/AssignedFeatures/DZAssignments/DZ"))
        assignments.push_back(dz);
    for (ZynXMLEntity* assignment : assignments)
    {
        if (!RefersToOwningPart(assignment, parts, owningId))
            continue;
        for (const auto& [item, value] : ZynDSDZXMLUtils::MapDSDZResult(assignment, owner->second))
            result[item] = 1;
    }
    return result;
}

void ZynDSDZXMLScanner::ResetForTests()
{
    gScanCounter = 0;
    gFileCounter = 0;
}
