#pragma once
#include "ZynXMLReader.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Who wrote a PLMXML document, told by an author mark in any attribute; some elements are read per author.
enum ZynPLMXMLAuthor
{
    PLMXML_AUTHOR_UNDEFINED = -1,
    PLMXML_AUTHOR_TSL2PLMXML = 1,
    PLMXML_AUTHOR_MORLEX = 2,
    PLMXML_AUTHOR_KORVAL = 3,
    PLMXML_AUTHOR_TEAMCENTER = 4
};

// User values by title; looked up by any text without a copy of it.
using ZynPLMXMLUserValues = std::map<std::string, std::string, std::less<>>;
using ZynPLMXMLUserValueTypes = std::map<std::string, int, std::less<>>;

// A Part, ProductRevisionView, CompoundRep (as leaf part) or ProductRevision of the document.
struct ZYN_PLMXML_PART
{
    std::string id;
    std::string name;
    std::string type;
    std::string location;
    std::string format;
    std::string representationId;
    std::string revisionRef;
    std::vector<std::string> instanceRefs;
    ZynPLMXMLUserValues userValues;
    ZynPLMXMLUserValueTypes userValueTypes;
    ZynPLMXMLUserValues userValueCategories;
    // The node type as this program writes it: its first "ZYN_NODETYPE" user value.
    std::string nodeType;
    bool hasNodeType = false;

    // Records come by the thousand; they share pooled slots (see ZynXMLSlotPool).
    static void* operator new(size_t size);
    static void operator delete(void* record, size_t size);
};

// An Instance or ProductInstance, or the pseudo-instance of a CompoundRep's Transform. The placement holds
// the rotation row by row and the translation in millimetres; without a valid Transform it stays identity.
struct ZYN_PLMXML_INSTANCE
{
    std::string id;
    std::string partRef;
    double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    bool hasPlacement = false;
    std::string description;
    int rootFlag = 0;
    ZynPLMXMLUserValues userValues;
    ZynPLMXMLUserValueTypes userValueTypes;

    static void* operator new(size_t size);
    static void operator delete(void* record, size_t size);
};

// Reads a PLMXML document in one pass into flat records of parts, instances, product revisions and root
// ids; links nothing. Its check pass only tells whether the document element names PLMXML.
class ZynPLMXMLReader : public ZynXMLReader
{
public:
    // The attributes of one element as the parser hands them over. A value is converted (see
    // ZynXMLReader::ConvertAttributes) only when it is read: an element reads a few of its attributes once
    // each.
    class Attributes
    {
    public:
        Attributes(const ZynXMLReader& reader, const char** raw) : mReader(reader), mRaw(raw) {}
        // "" when the element has no attribute of that name.
        std::string Value(const char* name) const;
        // A value that refers to ids: an id written as a reference, "#id...", loses its "#". Texts of the
        // structure (names, titles, values) are read with Value and keep theirs.
        std::string Reference(const char* name) const;
        bool Has(const char* name) const { return Find(name) != nullptr; }

    private:
        // The raw value of the attribute of that name, null when there is none.
        const char* Find(const char* name) const;

        const ZynXMLReader& mReader;
        const char** mRaw;
    };
    using PartList = std::vector<std::unique_ptr<ZYN_PLMXML_PART>>;
    using InstanceList = std::vector<std::unique_ptr<ZYN_PLMXML_INSTANCE>>;

    ZynPLMXMLReader() = default;
    ~ZynPLMXMLReader() override = default;

    const InstanceList& GetInstances() const { return mInstances; }
    const PartList& GetParts() const { return mParts; }
    const PartList& GetProductRevisions() const { return mProductRevisions; }
    const std::set<std::string>& GetRootRefs() const { return mRootRefs; }

    int GetAuthor() const { return mAuthor; }
    static std::string GetAuthorName(int kind);
    void SetAuthor(int kind);
    // Tests every name and value of the raw attribute array for the author marks.
    void DetectAuthor(const char** attributes);

    // The element handlers; 0 done, 1 the element's contribution is skipped.
    int AddPart(const Attributes& attributes);
    int AddInstance(const Attributes& attributes);
    int AddProductRevision(const Attributes& attributes);
    int AddUserValue(const Attributes& attributes);
    int AddRepresentation(const Attributes& attributes);
    int AddRepAsLeafPart(const Attributes& attributes);
    int AddRootRefs(const Attributes& attributes);
    int AddTransform(const std::string& text);
    int AddDescription(const std::string& text);
    // The open element of that local name ends.
    void CloseElement(std::string_view localName);

    // The start element handler's work on one element: author, record, dispatch.
    void StartElement(const char* name, const char** attributes);
    void EndElement();
    // Ends the running main pass; the parse then fails.
    void StopParse();

    static void ResetTraceForTests();

protected:
    void SetHandlers(XML_Parser parser) override;
    void SetCheckHandlers(XML_Parser parser) override;

private:
    // The parser of the running main pass, so that a handler can stop it.
    XML_Parser mParser = nullptr;
    static bool IsDispatched(std::string_view localName);
    int Dispatch(std::string_view localName, const Attributes& attributes);
    ZYN_PLMXML_PART* NewPart(PartList& list);

    InstanceList mInstances;
    PartList mParts;
    PartList mProductRevisions;
    ZYN_PLMXML_PART* mpCurPart = nullptr;
    ZYN_PLMXML_PART* mpCurLeafPart = nullptr;
    ZYN_PLMXML_PART* mpCurProductRevision = nullptr;
    ZYN_PLMXML_INSTANCE* mpCurInstance = nullptr;
    std::set<std::string> mRootRefs;
    int mAuthor = PLMXML_AUTHOR_UNDEFINED;
};
