#pragma once
#include "ZynNXWaveQuery.h"
#include "ZynXMLReader.h"
#include <string>
#include <string_view>
#include <vector>

// Reads a wave query document straight into its records: the parts, the geometry and broken links and the
// object relations at their places below the root, element names compared without regard to case, the
// same names, values, messages and errors as the generic reader would give, without its tree.
class ZynNXWaveQueryReader : public ZynXMLReader
{
public:
    explicit ZynNXWaveQueryReader(ZynNXWaveQuery& query) : mQuery(query) {}

    // Whole element names compared as the path queries compare them, without regard to case.
    static bool SameName(std::string_view name, std::string_view wanted);

protected:
    void SetHandlers(XML_Parser parser) override;
    void SetCheckHandlers(XML_Parser parser) override;

private:
    // Where an open element lies on the paths to the elements read; OTHER for everything else.
    enum Place : unsigned char
    {
        OTHER,
        ROOT,
        DISPLAYED_NODES,
        TERMINI,
        RELATIONS,
        PARTS,
        PART,
        GEOMETRY_LINK,
        BROKEN_LINK,
        RELATION
    };
    struct OpenElement
    {
        Place place = OTHER;
        // The generic reader keeps the trimmed character data as an attribute of that name and warns when
        // the element has one already.
        bool holdsCDataAttribute = false;
        bool hasText = false;
        std::string name;
    };

    static void XMLCALL Start(void* userData, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL End(void* userData, const XML_Char* name);
    static void XMLCALL Text(void* userData, const XML_Char* text, int length);

    // The place of the element named mName below its father.
    Place PlaceOf(Place father) const;
    void Read(Place place, const XML_Char** attributes);

    ZynNXWaveQuery& mQuery;
    std::vector<OpenElement> mOpen;
    std::string mName;
    // The id of the "Parts" element open now.
    bool mHasPartsId = false;
    std::string mPartsId;
};
