#include "ZynEffObidMgr.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynKeptOption.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLTextHash.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

// Holds the trace level of new entities while a read makes them: the test switches stay as they are.
void ZynTSLEntityHoldDebugLevel(bool hold);
// Makes room in the look-up of entities by prefixed id for that many more.
void ZynTSLEntityReservePrefixedIds(std::size_t more);

namespace
{
// The code of a TSL input file the run cannot read.
const int kInputFault = 299;

struct HeldEntityDebugLevel
{
    HeldEntityDebugLevel() { ZynTSLEntityHoldDebugLevel(true); }
    ~HeldEntityDebugLevel() { ZynTSLEntityHoldDebugLevel(false); }
    HeldEntityDebugLevel(const HeldEntityDebugLevel&) = delete;
    HeldEntityDebugLevel& operator=(const HeldEntityDebugLevel&) = delete;
};

std::string_view WithoutTrailing(std::string_view text, char c)
{
    while (!text.empty() && text.back() == c)
        text.remove_suffix(1);
    return text;
}

void DropTrailing(std::string& text, char c)
{
    while (!text.empty() && text.back() == c)
        text.pop_back();
}

// Asked for every file entity a read scans: the option is looked up by name once, as long as the list stays.
bool UseTslFolderIsSpecified()
{
    static ZynKeptOption useTslFolder("RoxLumenUseTslFolder");
    ZynOption* option = useTslFolder.Get();
    return option && option->IsSpecified();
}

std::string YesNo(bool value)
{
    return value ? "YES" : "NO";
}

// The element types a pass has met, with whether it takes them.
using KnownTypes = std::unordered_map<std::string, bool, ZynTSLTextHash, std::equal_to<>>;

// The styles a file entity's class may have; both depend on the class name alone.
struct FileClassStyle
{
    bool style121;
    bool oldStyle;
};

// Asked for every file entity a read scans, of the handful of classes a file holds: each class is looked up
// once.
FileClassStyle StyleOfFileClass(const std::string& className)
{
    static std::unordered_map<std::string, FileClassStyle, ZynTSLTextHash, std::equal_to<>> known;
    auto it = known.find(className);
    if (it == known.end())
        it = known
                 .emplace(className, FileClassStyle{ZynTSLTypeUtils::Is121StyleFileClass(className) != 0,
                                                    ZynTSLTypeUtils::IsOldStyleFileClass(className) != 0})
                 .first;
    return it->second;
}
} // namespace

void ZynTSLFile::InputError(int line, const std::string& text)
{
    const std::string message =
        "Input tsl file " + m_inFileName + ", line " + std::to_string(line) + ": " + text;
    gRoxLumen.SevereWarning(message);
    if (m_firstInputError.empty())
        m_firstInputError = message;
    m_error = 1;
}

// A declaration could define entities that expand a small file into a huge one. It can only stand before
// the first element, the root.
void ZynTSLFile::CheckNoDocumentType()
{
    for (std::size_t index = 0; index < NumInLines(); ++index)
    {
        const std::string_view line = InLine(index);
        if (line.find("<!DOCTYPE") != std::string_view::npos)
        {
            InputError(static_cast<int>(index) + 1, "a document type declaration is not allowed");
            return;
        }
        if (line.find("<iso_10303_28") != std::string_view::npos)
            return;
    }
}

void ZynTSLFile::Init(const std::string& inFileName, const std::string& outFileName)
{
    m_debug = ZynSystemTools::TestSwitchIsSetTo("ZynTSLFile2")
                  ? 2
                  : ((ZynSystemTools::TestSwitchIsSetTo("ZynTSLFile") ||
                      ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG3"))
                         ? 1
                         : 0);
    if (!ZynFileTools::Exists(inFileName))
    {
        gRoxLumen.Abort("ZynTSLFile (ctor): File " + inFileName + " does not exist");
        return;
    }
    auto content = std::make_unique<std::string>();
    if (!ZynFileSystem::IsRegularFile(inFileName) || !ZynFileSystem::ReadFile(inFileName, *content))
    {
        gRoxLumen.AbortWithCode(299, "Input file " + inFileName + " cannot be opened");
        return;
    }
    const bool temporary =
        ZynStringTools::Contains(inFileName, "subassy_") || ZynStringTools::Contains(inFileName, "tmp_");
    gRoxLumen.InfoMessage("Opening  input tsl file ", temporary ? "" : "[OMIT-IN-DIFF] " + inFileName);
    m_inFileName = inFileName;
    m_refuseDocumentType = false;
    m_inStream = std::move(content);
    OpenOutFile(outFileName);
}

void ZynTSLFile::ScanInFile()
{
    if (!m_inStream)
    {
        gRoxLumen.Abort("Internal error in ZynTSLFile::ScanInFile");
        return;
    }
    Trace("ScanInFile", "Begin scanning tsl file " + m_inFileName);
    if (ZynSystemTools::TestSwitchIsSetTo("DumpInputTslFile"))
        ZynFileTools::AppendFileToLog(m_inFileName, "[INPUT TSL FILE]");
    m_scanned = 1;
    // Lines are kept whole, however long: a cut line would lose data when the file is written back.
    SplitInLines(std::move(*m_inStream));
    if (m_debug >= 2)
        for (std::size_t index = 0; index < NumInLines(); ++index)
            Trace("ScanInFile",
                  "lastline (size=" + std::to_string(InLine(index).size()) +
                      ") = " + std::string(InLine(index)),
                  2);
    CloseInFile();
    Trace("ScanInFile", "#m_inLines = " + std::to_string(NumInLines()), 2);
    if (m_refuseDocumentType)
        CheckNoDocumentType();
    gRoxLumen.SetTSLOutEncoding(CheckInEncoding());

    std::string lastOldStyleId;
    std::string last121StyleId;
    {
        const HeldEntityDebugLevel held;
        // The second pass keeps an entity for nearly every element: the look-ups by id are made large enough
        // at once instead of growing, which moves every entry at each step. An entity's element holds at
        // least its type, id and class: a file of many other small elements is not given room for each.
        constexpr std::size_t kSmallestEntityBytes = 32;
        const std::size_t elements =
            std::min(ScanPass(0, lastOldStyleId, last121StyleId), m_inText.size() / kSmallestEntityBytes);
        ZynTSLEntityReservePrefixedIds(elements);
        ZynTSLEntityGrid::GetInstance()->Reserve(elements);
        m_entities.reserve(m_entities.size() + elements);
        m_entityLines.reserve(m_entityLines.size() + elements);
        ScanPass(1, lastOldStyleId, last121StyleId);
    }

    bool closed = false;
    for (std::size_t index = NumInLines(); index > 0 && !closed; --index)
    {
        const std::string_view trimmed = WithoutBlanks(WithoutTrailing(InLine(index - 1), '\r'));
        if (trimmed.empty())
            continue;
        closed = trimmed.ends_with("</iso_10303_28>");
        if (!closed)
            break;
    }
    if (!closed)
        InputError(static_cast<int>(NumInLines()), "the file does not end with </iso_10303_28>");

    if (!lastOldStyleId.empty() && !last121StyleId.empty())
    {
        gRoxLumen.AbortWithCode(299, "Found a file entity >" + lastOldStyleId +
                                         "< which is 'old-style' and one >" + last121StyleId +
                                         "< which is 'new-style' (12.1)");
        return;
    }
    if (ZynMDAccess::Get().GetTslFolderReadMode() == 2)
    {
        ZynMDAccess::Get().SetTslFolderWriteMode(2);
        MapFrom121Style();
    }
    // Room above the file's highest id; an id near the top of the range keeps the top, never wraps below it.
    const long long room =
        static_cast<long long>(GetHighestEntityId()) + static_cast<long long>(NumInLines());
    SetHighestEntityId(static_cast<int>(std::min<long long>(room, std::numeric_limits<int>::max())));
    if (m_debug)
    {
        Trace("ScanInFile", "dumping the result ");
        Dump();
    }
    CloseInFile();
    Trace("ScanInFile", "Finished scanning tsl file " + m_inFileName);
    // A fault of the input ends the run as such, before the options of the file's notes are asked for.
    if (m_error)
    {
        gRoxLumen.AbortWithCode(kInputFault, m_firstInputError.empty()
                                                 ? "Input tsl file " + m_inFileName + " cannot be read"
                                                 : m_firstInputError);
        return;
    }
    Handlej0NoteOptions();
}

std::size_t ZynTSLFile::ScanPass(int pass, std::string& lastOldStyleId, std::string& last121StyleId)
{
    const std::string module = "ScanInFile";
    const bool detailed = m_debug >= 2;
    Trace(module, "pass #" + std::to_string(pass));
    std::string entityLine;
    // The type of the last element begun, as it lies in its line: the text stays as it is during a pass.
    std::string_view possibleType;
    // The closing tag of the last element begun.
    std::string closingTag = "</>";
    bool closingTagStale = false;
    bool inEntity = false;
    int startLine = -1;
    std::size_t elements = 0;
    // A file holds a handful of element types: each one is asked for once while the registry stands still.
    KnownTypes knownTypes;
    uint64_t knownGeneration = ZynTSLTypeUtils::Generation();
    const auto accepts = [pass](const std::string& type)
    {
        return pass == 0
                   ? (ZynTSLTypeUtils::IsItemRevRelType(type) || ZynTSLTypeUtils::IsItmToVisRelType(type))
                   : ZynTSLTypeUtils::IsRegisteredEntityType(type) != 0;
    };
    // Outside an element only a line with a '<' can begin one: the lines up to the next such line, noted as
    // the text was split, are passed over without being read.
    const bool skipsPlainLines = !detailed && m_changedLines.empty();
    auto nextOpeningLine = m_openingLines.cbegin();
    for (std::size_t index = 0; index < NumInLines(); ++index)
    {
        if (skipsPlainLines && !inEntity)
        {
            while (nextOpeningLine != m_openingLines.cend() && *nextOpeningLine < index)
                ++nextOpeningLine;
            if (nextOpeningLine == m_openingLines.cend())
                break;
            index = *nextOpeningLine;
        }
        const int n = static_cast<int>(index) + 1;
        if (detailed)
            Trace(module, "currLine = >" + std::string(InLine(index)) + "<", 2);
        // A view of the line without its carriage return and surrounding blanks: the lines are not copied.
        if (detailed && InLine(index).ends_with('\r'))
            Trace(module, "currLine ends with ^M", 2);
        const std::string_view currLine = TrimmedInLine(index);

        bool begins = false;
        if (!currLine.empty() && currLine[0] == '<' && (currLine.size() < 2 || currLine[1] != '/'))
        {
            const std::size_t blank = currLine.find(' ');
            possibleType =
                currLine.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
            // Made where a line of an element asks for it: most elements a pass meets are not its own.
            closingTagStale = true;
            ++elements;
            if (detailed)
                Trace(module, "possibleType = >" + std::string(possibleType) + "<", 2);
            if (knownGeneration != ZynTSLTypeUtils::Generation())
            {
                knownTypes.clear();
                knownGeneration = ZynTSLTypeUtils::Generation();
            }
            bool accepted = false;
            if (auto known = knownTypes.find(possibleType); known != knownTypes.end())
                accepted = known->second;
            else
            {
                accepted = accepts(std::string(possibleType));
                knownTypes.emplace(possibleType, accepted);
            }
            if (detailed)
                Trace(module,
                      std::string(possibleType) +
                          (pass == 0 ? (accepted ? " is an itemrev/itmtovis, register left/right class"
                                                 : " is not an itemrev/itmtovis")
                                     : (accepted ? " is a registered node/rel type"
                                                 : " is not a registered node/rel type")),
                      2);
            if (accepted)
            {
                if (inEntity && pass == 1)
                    InputError(startLine, "the element does not close before line " + std::to_string(n) +
                                              " starts the next one");
                inEntity = true;
                startLine = n;
                begins = true;
            }
        }

        // Outside an element a line that does not begin one changes nothing.
        if (!begins && !inEntity && !detailed)
            continue;
        // Most elements are plain: they are scanned straight from their lines, not joined first. The second
        // pass takes only elements of registered types.
        ZynTSLEntity* plain = nullptr;
        std::size_t lastIndex = index;
        if (begins && !detailed && ScanPlainElement(currLine, pass == 1, lastIndex, plain))
        {
            HandleScannedEntity(pass, plain, startLine, static_cast<int>(lastIndex) + 1, lastOldStyleId,
                                last121StyleId);
            inEntity = false;
            index = lastIndex;
            continue;
        }
        // Any other element is joined from its lines; neither the joined line nor the closing tag is read
        // before this point.
        if (begins)
        {
            entityLine.assign(currLine);
            if (detailed)
                Trace(module, "entityLine 0 = >" + entityLine + "<", 2);
        }
        if (closingTagStale)
        {
            closingTag.assign("</").append(possibleType).append(">");
            closingTagStale = false;
        }
        const bool usualFinish = (currLine.size() >= 2 && currLine.ends_with("/>")) || currLine == closingTag;
        const bool pdtecFinish = currLine.find(closingTag) != std::string_view::npos;
        const bool osbFinish = currLine.ends_with("</osb:ctn>");
        if (detailed)
        {
            Trace(module, "entityLine 1b = >" + entityLine + "<", 2);
            Trace(module, "usualfinish   = " + YesNo(usualFinish), 2);
            Trace(module, "osbfinish     = " + YesNo(osbFinish), 2);
            Trace(module, "pdtecfinish   = " + YesNo(pdtecFinish), 2);
        }
        if (!entityLine.empty() && (usualFinish || pdtecFinish || osbFinish))
        {
            if (detailed)
                Trace(module, "entityLine 1c = " + entityLine, 2);
            if (inEntity)
            {
                if (usualFinish && !pdtecFinish)
                {
                    if (entityLine.ends_with("/>"))
                        entityLine.replace(entityLine.size() - 2, 2, " />");
                    else
                    {
                        entityLine.push_back(' ');
                        entityLine.append(currLine.substr(0, currLine.size() - 2)).append(" />");
                    }
                    if (detailed)
                        Trace(module, "entityLine 1d = " + entityLine, 2);
                }
                else if (pdtecFinish)
                {
                    // An element begun and closed on one line holds that line once, not twice.
                    if (begins)
                        entityLine.clear();
                    else
                        DropTrailing(entityLine, '>');
                    if (currLine != closingTag)
                    {
                        if (!entityLine.empty())
                            entityLine.push_back(' ');
                        entityLine.append(
                            WithoutTrailing(currLine.substr(0, currLine.size() - closingTag.size()), '>'));
                        if (detailed)
                            Trace(module, "entityLine 1f = " + entityLine, 2);
                    }
                    entityLine.append(" />");
                    if (detailed)
                        Trace(module, "entityLine 1g = " + entityLine, 2);
                }
                else
                {
                    entityLine.push_back(' ');
                    entityLine.append(currLine.substr(0, currLine.size() - 10)).append(" </osb:ctn>");
                    if (detailed)
                        Trace(module, "entityLine 1e = " + entityLine, 2);
                }
                if (detailed)
                    Trace(module, "entityLine 2  = " + entityLine, 2);
                const int errorBefore = m_error;
                ZynTSLEntity* entity = ScanEntityLine(entityLine);
                if (m_error && !errorBefore)
                    InputError(startLine, "the entity element that begins here cannot be read");
                HandleScannedEntity(pass, entity, startLine, n, lastOldStyleId, last121StyleId);
            }
            inEntity = false;
        }
        else if (!begins && inEntity)
        {
            entityLine.push_back(' ');
            entityLine.append(WithoutTrailing(currLine, '>'));
            if (detailed)
                Trace(module, "entityLine 1 = " + entityLine, 2);
        }
    }
    if (inEntity && pass == 1)
        InputError(startLine, "the file ends inside the element that begins here");
    return elements;
}

void ZynTSLFile::HandleScannedEntity(int pass, ZynTSLEntity* entity, int startLine, int endLine,
                                     std::string& lastOldStyleId, std::string& last121StyleId)
{
    if (!entity)
    {
        if (m_debug)
            gRoxLumen.DebugMessage(
                "ZynTSLFile::ScanInFile",
                "[DBGWARNING] Line did not spawn a scannable entity :", std::string(InLine(startLine - 1)));
        return;
    }
    std::unique_ptr<ZynTSLEntity> owned(entity);
    // The style of a file entity's class is asked twice below: it is asked once, and so is the class unless
    // its reads are traced. The class is asked as the entity's own tests ask it.
    const bool file = entity->IsFileEntity();
    const FileClassStyle style = file ? StyleOfFileClass(entity->GetClass()) : FileClassStyle{false, false};
    const bool style121 = style.style121;
    if (file)
    {
        if (style121)
        {
            last121StyleId = entity->GetPrefixedId();
            ZynMDAccess::Get().SetTslFolderReadMode(2);
            if (!UseTslFolderIsSpecified())
                ZynMDAccess::Get().SetTslFolderWriteMode(2);
        }
        // A traced read of the class shows each time it is read.
        else if ((ZynTSLEntity::TracesAttrAccess() ? StyleOfFileClass(entity->GetClass()) : style).oldStyle)
        {
            lastOldStyleId = entity->GetPrefixedId();
            ZynMDAccess::Get().SetTslFolderReadMode(1);
            if (!UseTslFolderIsSpecified())
                ZynMDAccess::Get().SetTslFolderWriteMode(1);
        }
    }
    if (pass == 0)
    {
        RegisterLeftRightType(entity);
        return;
    }
    const std::string& type = entity->GetTypeRef();
    if (ZynMDAccess::Get().GetTslMode() == 3 &&
        (type == ZynTSLTypeUtils::Tslify("j0StandardsMatrix") || type.compare(0, 4, "osb:") == 0))
    {
        Trace("ScanInFile",
              "TSL input file contains an entity of type " + type + ", this entity does not get patched");
        m_dropped.push_back(std::move(owned));
        return;
    }
    if (style121 && entity->GetInflationClass().empty())
    {
        if (!ZynEffObidMgr::GetInstance()->IsSuppressedCdiAss(entity))
        {
            gRoxLumen.DebugMessage("",
                                   "File entity >" + entity->GetPrefixedId() +
                                       "< has an empty/unset J0masterfileclass/J0inflationsourceclass, this "
                                       "entity does not get added to the master structure");
            m_dropped.push_back(std::move(owned));
            return;
        }
        entity->SetOutputActivation(0);
    }
    RetainEntity(owned.release(), startLine, endLine);
}

void ZynTSLFile::RetainEntity(ZynTSLEntity* entity, int startLine, int endLine)
{
    if (m_debug >= 2)
        Trace("ScanInFile",
              "adding entity " + entity->GetPrefixedId() + " between lines " + std::to_string(startLine) +
                  " and " + std::to_string(endLine),
              2);
    if (!m_hasKEMRel && entity->IsKEMRelEntity())
        m_hasKEMRel = 1;
    if (++m_retained % 100 == 0)
        gRoxLumen.ForcedInfo("Finished scanning  the first " +
                             ZynStringTools::FillUp(std::to_string(m_retained), 4, true) + " tsl entities");
    m_entities.push_back(entity);
    ZynTSLEntityGrid::GetInstance()->AddEntity(entity);
    const bool inFileOrder = m_entityLines.empty() || m_entityLines.back().start < startLine;
    m_entityLines.push_back({startLine, endLine, entity});
    // A second file scanned into the same instance starts again at line 0: keep the look-up by line sorted.
    if (!inFileOrder)
        std::stable_sort(m_entityLines.begin(), m_entityLines.end(),
                         [](const EntityLines& a, const EntityLines& b) { return a.start < b.start; });
    m_lastEntityEndLine = endLine;
    SetHighestEntityId(entity->GetNumericId());
}

void ZynTSLFile::RegisterLeftRightType(ZynTSLEntity* entity)
{
    if (!ZynTSLTypeUtils::GetRegistrationChecks())
        return;
    if (entity->IsNodeEntity())
    {
        gRoxLumen.SevereWarning("Called ZynTSLFile::RegisterLeftRightType for a non-relation entity");
        m_error = 1;
        return;
    }
    const std::string left = entity->GetLeftClass();
    const std::string right = entity->GetRightClass();
    Trace("RegisterLeftRightType", "leftClass  = " + left);
    Trace("RegisterLeftRightType", "rightClass = " + right);
    const std::string type = entity->GetType();
    if (ZynTSLTypeUtils::IsItemRevRelType(type))
    {
        ZynTSLTypeUtils::RegisterMasterType(left, right);
        ZynTSLTypeUtils::RegisterVersionType(right, left);
    }
    else if (ZynTSLTypeUtils::IsItmToVisRelType(type))
    {
        ZynTSLTypeUtils::RegisterFileType(left);
        ZynTSLTypeUtils::RegisterFileType(right);
    }
    else
    {
        gRoxLumen.SevereWarning("Called ZynTSLFile::RegisterLeftRightType for relation entity " +
                                    entity->GetPrefixedId(),
                                "that is neither an Itemrev nor an Itmtovis");
        m_error = 1;
    }
}
