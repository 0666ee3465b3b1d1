#pragma once
#include "ZynXMLFile.h"
#include <cstdint>
#include <string>
#include <unordered_map>

class AsmLink;
class AsmNode;
class AsmStruct;

// Writes one PLMXML file: a product definition with one instance graph, a Part per node and an Instance
// per link of a numbered structure. The file is written beside its final name and renamed onto it when the
// writer is deleted, after the root end tag; a failed write leaves any earlier file of that name untouched.
class ZynPLMXMLFile : public ZynXMLFile
{
public:
    // The ids and output marks of a structure written as it stands, in place of the numbered copy's own:
    // node ids, link ids, nodes left out of the output (with the reason) and nodes written so far.
    struct Numbering
    {
        std::unordered_map<const AsmNode*, std::string> nodeIds;
        std::unordered_map<const AsmLink*, uint32_t> linkIds;
        std::unordered_map<const AsmNode*, std::string> suppressed;
        std::unordered_map<const AsmNode*, int> emitted;
    };

    // Opens a temporary file beside fileName; reads the transform-as-float test switch.
    explicit ZynPLMXMLFile(const std::string& fileName);
    // Writes the root end tag, closes the file and puts it in place (or discards it, see Discard).
    ~ZynPLMXMLFile() override;

    // The final name of the file, not the temporary one being written.
    std::string GetOutFileName() const override { return mFinalName; }
    // The run failed while the file was written: the temporary file goes, nothing is renamed.
    void Discard();
    // Closes and renames now; false (after catalogue message 4) when the file could not be written.
    bool Finish();

    // Ids and marks come from the numbering instead of the nodes and links (null: from them again).
    void SetNumbering(Numbering* numbering) { mNumbering = numbering; }
    void EmitXMLHeader();
    void StartAsmStruct(AsmStruct* structure);
    void WritePart(AsmNode* node);
    void WriteInstance(AsmLink* link);
    void EndAsmStruct();
    void WriteRootEndTag();

    // --- user data and representation inside a Part
    void WriteUserData(const std::string& partId, AsmNode* node);
    void WriteUserValue(const std::string& title, const std::string& value, bool isUTF8,
                        const std::string& type, const std::string& prefix, const std::string& suffix);
    void WriteNodeTypeUserValue(AsmNode* node);
    void WriteMetaUserValues(AsmNode* node);
    void WritePhysMetaUserValues(AsmNode* node);
    void WriteRepresentation(const std::string& partId, AsmNode* node);

    // The node's id (its new external name); raises ZynError when it is empty.
    static std::string GetNodeId(AsmNode* node);
    static std::string GetLinkId(AsmLink* link);
    // The 16 numbers of the link's 4 by 4 matrix, translation in metres in the last row.
    static std::string FormatTransform(AsmLink* link, bool asFloat);
    // The same numbers appended to text.
    static void AppendTransform(std::string& text, AsmLink* link, bool asFloat);
    static std::string Quote(const std::string& text) { return "\"" + text + "\""; }
    // A text of the structure escaped as an attribute value.
    static std::string EscapeAttr(const std::string& text);
    static const std::string& IdentityTransform();
    // True when the text is well-formed UTF-8.
    static bool IsUTF8(const std::string& text);

private:
    std::string RootReferences(const std::vector<AsmNode*>& roots) const;
    std::string InstanceReferences(AsmNode* node) const;
    std::string NodeIdOf(AsmNode* node) const;
    std::string LinkIdOf(AsmLink* link) const;
    // The link's number: from the numbering, else the link's own id.
    int64_t LinkNumber(AsmLink* link) const;
    // "id" and the link's number appended.
    void AppendLinkId(std::string& text, AsmLink* link) const;
    bool IsSuppressed(const AsmNode* node) const;

    // Options and test switches of the export, read once when the file is opened.
    struct Settings
    {
        bool colons = true;
        bool repsForProducts = false;
        bool fileNamesAsReferenced = false;
        bool addNewProductFileName = false;
        bool omitNodeType = false;
        // No trace of encoding conversions is asked for: a plain ASCII text needs none.
        bool plainConversions = false;
        std::string representation;
        // The representation in lower case, as the location's suffix.
        std::string representationSuffix;
    };
    static Settings ReadSettings();
    std::string PartFileName(const AsmNode* node) const;
    // How the text goes into the file's encoding from UTF-8 (heldInUTF8) or ISO 8859-1: 0 as it is, 1
    // converted to ISO 8859-1, 2 to UTF-8. A text said to be UTF-8 that is none is taken as ISO 8859-1, so
    // that a UTF-8 file stays well-formed.
    int ConversionOf(const std::string& text, bool heldInUTF8) const;
    // The text escaped (as element content with withLineFeeds) and in the file's encoding, appended. Line
    // ends go as character references, which the reader's normalisation leaves alone; a character XML
    // cannot hold at all becomes '_'.
    void AppendText(std::string& line, const std::string& text, bool heldInUTF8, int withLineFeeds) const;
    // A one-line element whose content is a text of the structure.
    void WriteTextElement(const std::string& tag, const std::string& attributes, const std::string& text,
                          bool heldInUTF8);

    std::string mFinalName;
    Settings mSettings;
    bool mTrafoAsFloat = false;
    bool mDiscarded = false;
    bool mFinished = false;
    bool mRootEndTagWritten = false;
    Numbering* mNumbering = nullptr;
    // Texts rebuilt for every Part, Instance and user value; kept so that their room is reused.
    std::string mAttributes;
    std::string mTransform;
    std::string mUserTitle;
};
