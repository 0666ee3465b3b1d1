#pragma once
#include "ZynTSLEntity.h"
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class AsmStruct;
class AsmNode;
class AsmLink;

// The TSL exchange file of the run: its lines, the entities read from it with their line ranges, the
// highest entity number, and the writer that patches the file back.
class ZynTSLFile
{
public:
    // Asked for every id a writer hands out: the made file is found in place.
    static ZynTSLFile* GetInstance() { return sInstance ? sInstance : MakeInstance(); }
    virtual ~ZynTSLFile();

    int GetHighestEntityId() const;
    void SetHighestEntityId(int id);
    // The next free entity number, taken: the highest plus one becomes the highest, traced as the two calls
    // above trace it. Writers take one for every entity they write.
    int TakeNextEntityId()
    {
        if (m_debug >= 1)
        {
            const int id = GetHighestEntityId() + 1;
            SetHighestEntityId(id);
            return id;
        }
        return ++m_highestEntityId;
    }

    // Reading.
    void Init(const std::string& inFileName, const std::string& outFileName);
    // The next scan refuses a document type declaration as a fault of the input (until the next Init).
    void RefuseDocumentType() { m_refuseDocumentType = true; }
    void ScanInFile();
    ZynTSLEntity* ScanEntityLine(const std::string& line);
    void RegisterLeftRightType(ZynTSLEntity* entity);
    int IsScanned();
    const std::vector<ZynTSLEntity*>& GetEntities() const { return m_entities; }
    // The entity vector itself, for the passes that add entities right after the scan.
    std::vector<ZynTSLEntity*>& GetEntitiesForUpdate() { return m_entities; }
    std::vector<ZynTSLEntity*> GetEntitiesByType(const std::map<std::string, std::string>& types) const;
    // The line of a list or matrix container or list item read (an osb element, no entity) by its prefixed
    // id, as the reader joined it; null when none was read under that id.
    const std::string* GetContainerLine(const std::string& prefixedId) const;
    void MapFrom121Style();
    int CheckInEncoding();
    // The input's encoding as the scan found it (1 ISO-8859, 2 UTF-8).
    int GetInEncoding() const { return m_inEncoding; }
    void Dump();
    void CloseInFile();
    void CloseOutFile();
    ZynTSLEntity* GetEntityAtLine(int line, int first) const;
    std::string GetInFileName() const { return m_inFileName; }
    std::string GetOutFileName() const { return m_finalOutFileName; }
    int HasKEMRelEntity() const { return m_hasKEMRel; }
    // Forgets the text of the lines the retained entities were read from, for a reader done with the scan
    // (no second file follows): the write-back writes those entities, not their lines. Such a line keeps
    // only the carriage return the written entity takes over, or stays whole when it holds an authorship
    // banner. The lines outside entities stay as read; a traced file keeps every line for its traces.
    void DropEntityLineTexts();
    int HasError() const { return m_error; }
    // How often the byte occurs in the text; the read counts the line feeds of every file with it.
    static std::size_t CountOf(std::string_view text, char wanted);

    // Option notes.
    std::string Getj0NoteOptions();
    void Handlej0NoteOptions();

    // Writing.
    void OpenOutFile(const std::string& outFileName);
    void WriteOutFile();
    void CopyToFinal();
    void AdjustAuthorship();
    void AddAddtlEntities(AsmStruct* structure);
    void AddAddtlEntities(AsmNode* node);
    void AddAddtlEntities(AsmLink* link);
    void AddAddtlEntity(ZynTSLEntity* entity);
    void WriteAddtlEntities();
    int HasAddtlEntities() const { return m_addtlEntities.empty() ? 0 : 1; }
    const std::vector<ZynTSLEntity*>& GetAddtlEntities() const { return m_addtlEntities; }

    // Sets the error flag, as a failed write or a bad input line does; used by tests to force the flag.
    void SetError() { m_error = 1; }

    // Drops the one object (and the entities it read); used only by tests.
    static void ResetForTests();
    // Drops the file object and empties every register of TSL entities (grid, mapping, ids, effectivity
    // ids, master-data access); the type registry stays. Used only by tests, benchmarks and fuzz targets.
    static void ResetModelForTests();

private:
    static ZynTSLFile* MakeInstance();
    // The file its owner holds, while it lives.
    static inline ZynTSLFile* sInstance = nullptr;
    ZynTSLFile() = default;
    ZynTSLFile(const ZynTSLFile&) = delete;
    ZynTSLFile& operator=(const ZynTSLFile&) = delete;

    // Every authorship banner holds this text.
    static constexpr std::string_view kAuthorshipMark = "File written by ";

    void Trace(const std::string& module, const std::string& text, int minLevel = 1) const;
    void InputError(int line, const std::string& text);
    void CheckNoDocumentType();
    // One pass over the lines; gives the number of elements begun.
    std::size_t ScanPass(int pass, std::string& lastOldStyleId, std::string& last121StyleId);
    void HandleScannedEntity(int pass, ZynTSLEntity* entity, int startLine, int endLine,
                             std::string& lastOldStyleId, std::string& last121StyleId);
    void RetainEntity(ZynTSLEntity* entity, int startLine, int endLine);
    void WriteSerialized(ZynTSLEntity* entity, bool crlf);
    void InsertAddtlEntitiesBeforeDataEnd();
    // The lines of the input, without their line feeds.
    std::size_t NumInLines() const { return NumLineStarts() == 0 ? 0 : NumLineStarts() - 1; }
    std::size_t NumLineStarts() const { return m_lineStarts.size(); }
    std::size_t LineStart(std::size_t index) const { return m_lineStarts[index]; }
    // The index of the line that holds the character at pos of the input text.
    std::size_t LineAt(std::size_t pos) const;
    // Asked for every line of every pass: a line unchanged since the read is cut from the text in place.
    std::string_view InLine(std::size_t index) const
    {
        if (!m_changedLines.empty())
            return ChangedOrInLine(index);
        const std::size_t start = LineStart(index);
        return std::string_view(m_inText).substr(start, LineStart(index + 1) - start - 1);
    }
    std::string_view ChangedOrInLine(std::size_t index) const;
    void SetInLine(std::size_t index, std::string text);
    void SplitInLines(std::string text);
    // Adds the start of the line after each line feed of the input text between begin and end, and notes the
    // lines that hold a '<'.
    void AddLineStartsOf(std::size_t begin, std::size_t end);
    // The scan of an entity line that traces every character, and the one that takes each name and value at
    // once; both give the same entity.
    ZynTSLEntity* ScanTracedEntityLine(const std::string& line);
    ZynTSLEntity* ScanPlainEntityLine(const std::string& line);
    // The entity of a scanned line, or null (with the warning) when a value was left open or no name came.
    ZynTSLEntity* FinishScannedLine(const std::string& line, bool withinAttrVal,
                                    std::unique_ptr<ZynTSLEntity>& entity);
    // The entity of a scanned line's first name: room for a value per pair of quotes and for the class the
    // entity starts with, unless the line sets the class; readId: the id the line sets first, if known.
    static std::unique_ptr<ZynTSLEntity> MakeScannedEntity(const std::string& type, std::size_t values,
                                                           bool setsClass, std::string_view readId = {});
    // False (with the warning and the dump) for an entity that does not validate.
    bool ValidScannedEntity(const ZynTSLEntity& entity);
    // A name and its value as they lie in a line.
    using PlainPair = ZynTSLEntity::ReadPair;
    // Scans the element the line at lastIndex begins straight from its lines, when each of them holds only
    // name="value" pairs and the last one is "/>", to the entity the joined line would give (null when it
    // does not validate); lastIndex becomes the last line. False, with nothing done, for any other element.
    // registered: the type is known to be a registered entity type.
    bool ScanPlainElement(std::string_view firstLine, bool registered, std::size_t& lastIndex,
                          ZynTSLEntity*& scanned);
    // Whether every pair of the element is set as it lies: no value to decode or break, and the id's name
    // warned of where it is spelled; false, with nothing done, when a pair takes the way of a joined line.
    // plainValues: every value is known to be ASCII without a reference.
    bool TakesPairsAsRead(const std::vector<PlainPair>& pairs, bool plainValues);
    // Adds the pairs of a text of blanks and name="value" pairs; false for any other text. plainValues
    // turns false when a value added holds a reference or a byte above ASCII.
    static bool TakePlainPairs(std::string_view text, std::vector<PlainPair>& pairs, bool& plainValues);
    // Adds the pairs of an element from the rest of its first line (after the type) to its "/>" line, as
    // TakePlainPairs would take them from each of its lines; index: the first line, made the "/>" line. False
    // for an element of any other lines. The first takes them from the lines as they stand, the second from
    // the text read where no line was changed, in one walk from at.
    bool TakePlainLinePairs(std::string_view firstLineRest, std::size_t& index, std::vector<PlainPair>& pairs,
                            bool& plainValues);
    bool TakePlainElementPairs(const char* at, std::size_t& index, std::vector<PlainPair>& pairs,
                               bool& plainValues);
    // The pairs of the element being scanned in place; kept for the next one.
    std::vector<PlainPair> m_plainPairs;
    // The line without its carriage return and surrounding blanks; asked for every line of every pass.
    std::string_view TrimmedInLine(std::size_t index) const
    {
        std::string_view line = InLine(index);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return WithoutBlanks(line);
    }
    static std::string_view WithoutBlanks(std::string_view text)
    {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }
    // Takes a name and its value at the blank that ends them: the first name of the line makes the entity,
    // each later one sets an attribute of it (xmlName: the name is one an attribute may have). False when
    // the line is dropped.
    bool TakeScannedItem(const std::string& line, const std::string& name, std::string_view value,
                         bool xmlName, std::unique_ptr<ZynTSLEntity>& entity, int& tracedDecoding);

    int m_debug = 0;
    int m_scanned = 0;
    int m_error = 0;
    // The first fault of the input, with its file and line: the run ends with it when the scan is done.
    std::string m_firstInputError;
    bool m_refuseDocumentType = false;
    int m_hasKEMRel = 0;
    std::string m_inFileName;
    std::string m_outFileName;
    std::string m_finalOutFileName;
    std::unique_ptr<std::string> m_inStream;
    std::unique_ptr<std::ostringstream> m_outStream;
    // The written text between closing the output and moving it onto its final name.
    std::string m_outText;
    bool m_outClosed = false;
    // The input text, kept once: a line is found by where it starts; the last start is one past the end of
    // the text. A line changed after the read is kept apart.
    std::string m_inText;
    std::vector<std::size_t> m_lineStarts;
    std::map<std::size_t, std::string> m_changedLines;
    // Noted for the input text while it is split into lines or made anew, so that dropping the entities'
    // lines does not read it all again: where its authorship banners start, and whether it holds a carriage
    // return at all.
    std::vector<std::size_t> m_bannerStarts;
    bool m_inTextHasReturn = false;
    // Notes the banners and carriage returns of the input text from begin to end.
    void NoteBannersAndReturns(std::size_t begin, std::size_t end);
    // The lines that hold a '<', in order, noted as the text is split or made anew: outside elements a pass
    // goes from one to the next without reading the lines between.
    std::vector<std::size_t> m_openingLines;
    std::vector<ZynTSLEntity*> m_addtlEntities;
    std::vector<ZynTSLEntity*> m_entities;
    // The osb elements read, by their prefixed id: kept as plain lines, so that a writer can give their
    // contents back.
    std::map<std::string, std::string> m_containerLines;
    void KeepContainerLine(const std::string& line);
    // The retained entities with their first and last lines, in the order of the file: both lines grow
    // from one entity to the next.
    struct EntityLines
    {
        int start;
        int end;
        ZynTSLEntity* entity;
    };
    std::vector<EntityLines> m_entityLines;
    int m_lastEntityEndLine = -1;
    int m_highestEntityId = 2000;
    int m_inEncoding = 2;
    int m_retained = 0;
    // The entities the scan made and did not hand on; released with the object.
    std::vector<std::unique_ptr<ZynTSLEntity>> m_dropped;
};
