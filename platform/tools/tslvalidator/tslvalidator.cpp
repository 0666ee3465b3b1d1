// Stand-in of the outside mapping tool that checks a TSL exchange file by mapping it to STEP.
//
//   tslvalidator [options ...] <tsl file> <step file> -
//
// The options are accepted and not used. The tool reads "mapping.cfg" in its working directory (the entity
// types it knows), reads the TSL file with expat and prints, on standard output:
//   "Error(n): ..."   for a file that is not well-formed XML and for every "-r" reference to an id that no
//                     element of the file carries ("unresolved reference"),
//   "Warning(n): ..." for an element of the entity section whose type mapping.cfg does not name.
// Without errors it writes a small STEP file and exits 0; otherwise it writes none and exits 1.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <expat.h>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace
{
// One "-r" attribute met while parsing. It is kept until the whole file is read, because the id it
// names may belong to a later element; element and line are stored for the message, as the parser
// is gone by then.
struct Reference
{
    std::string id;
    std::string attribute;
    std::string element;
    unsigned long line;
};

// State of one run. Parse hands its address to expat as user data, so Start and End update the
// same object that main evaluates afterwards.
struct Document
{
    // Set only while Parse runs; Start needs it to ask for the current line number.
    XML_Parser parser = nullptr;
    std::set<std::string> knownTypes; // upper case
    std::set<std::string> ids;
    std::vector<Reference> references;
    std::vector<std::string> findings;
    int messages = 0;
    int errors = 0;
    int depth = 0;
    int entities = 0;
    bool inEntitySection = false;
};

// Elements of the envelope and the containers, which are no entities.
const std::set<std::string> kEnvelope = {"iso_10303_28",
                                         "iso_10303_28_header",
                                         "document_name",
                                         "time_stamp",
                                         "originating_system",
                                         "preprocessor_version",
                                         "documentation",
                                         "express_data",
                                         "osb:uos",
                                         "osb:ctn",
                                         "c",
                                         "osb:string"};

std::string Upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test comes first, since the unsigned subtraction would wrap around for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Errors and warnings share one running number, so a warning followed by an error prints
// Warning(1) and Error(2). Only errors raise the count that decides the exit code.
void Report(Document& document, const std::string& kind, const std::string& text)
{
    std::cout << kind << "(" << ++document.messages << "): " << text << "\n";
    if (kind == "Error")
        ++document.errors;
}

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& document = *static_cast<Document*>(data);
    const std::string element = name;
    const unsigned long line = XML_GetCurrentLineNumber(document.parser);
    // Expat passes names and values alternately in one array that ends with a null pointer, hence
    // the step of two.
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
    {
        const std::string attribute = attributes[i];
        // Ids are collected from the elements inside and outside the entity section. As a set, the
        // list keeps a repeated id once.
        if (attribute == "x-id")
            document.ids.insert(attributes[i + 1]);
        else if (EndsWith(attribute, "-r"))
            document.references.push_back({attributes[i + 1], attribute, element, line});
    }
    ++document.depth;
    // The section element itself only switches the flag; elements are counted from the next start
    // tag on, at whatever depth they lie, unless they belong to the envelope names.
    if (element == "osb:uos")
        document.inEntitySection = true;
    else if (document.inEntitySection && !kEnvelope.count(element))
    {
        ++document.entities;
        // Both sides are upper-cased, so the comparison ignores case. An unknown type still counts
        // as an entity and does not make the run fail.
        if (!document.knownTypes.count(Upper(element)))
            Report(document, "Warning",
                   "element <" + element + "> in line " + std::to_string(line) +
                       " is not known to the mapping");
    }
}

void XMLCALL End(void* data, const XML_Char* name)
{
    auto& document = *static_cast<Document*>(data);
    --document.depth;
    if (std::string(name) == "osb:uos")
        document.inEntitySection = false;
}

bool ReadKnownTypes(Document& document)
{
    std::ifstream in("mapping.cfg");
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);)
    {
        // All white space goes, inside the line as well as at its ends, including the carriage
        // return of a Windows line end. An indented "#" is therefore still recognised as a
        // comment, and " Shape Aspect" becomes SHAPEASPECT.
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        if (!line.empty() && line.front() != '#')
            document.knownTypes.insert(Upper(line));
    }
    return true;
}

// Feeds the file to expat in blocks and returns false if it cannot be opened or is not
// well-formed. In both cases the error is already reported and counted, so the caller need not
// report it again.
bool Parse(Document& document, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Report(document, "Error", "cannot open the tsl file " + path);
        return false;
    }
    document.parser = XML_ParserCreate(nullptr);
    XML_SetUserData(document.parser, &document);
    XML_SetElementHandler(document.parser, Start, End);
    std::vector<char> buffer(65536);
    bool ok = true;
    for (bool final = false; ok && !final;)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize count = in.gcount();
        // A short block marks the end. A file of exactly 65536 bytes fills the first block, so a
        // second pass hands expat zero bytes with the final flag, which lets it detect an unclosed
        // document.
        final = count < static_cast<std::streamsize>(buffer.size());
        if (XML_Parse(document.parser, buffer.data(), static_cast<int>(count), final) == XML_STATUS_ERROR)
        {
            // Error code, line and column are read from the parser, so the message has to be built
            // before the parser is freed.
            Report(document, "Error",
                   std::string("the tsl file is not well-formed: ") +
                       XML_ErrorString(XML_GetErrorCode(document.parser)) + " in line " +
                       std::to_string(XML_GetCurrentLineNumber(document.parser)) + " column " +
                       std::to_string(XML_GetCurrentColumnNumber(document.parser)));
            ok = false;
        }
    }
    XML_ParserFree(document.parser);
    document.parser = nullptr;
    return ok;
}

bool WriteStep(const Document& document, const std::string& tslFile, const std::string& stepFile)
{
    std::ofstream out(stepFile, std::ios::binary | std::ios::trunc);
    out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('mapped from a TSL exchange file'),'2;1');\n"
        << "FILE_NAME('" << tslFile << "','',(''),(''),'tslvalidator','','');\n"
        << "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n";
    int number = 0;
    // The set delivers ids in string order, not file order: "id10" is written as #1 before "id2"
    // as #2.
    for (const std::string& id : document.ids)
        out << "#" << ++number << "=APPLIED_IDENTIFICATION_ASSIGNMENT('" << id << "',$,$,());\n";
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
    // If the file could not be opened, the stream has been in a failed state since then and the
    // writes did nothing, so this one test covers opening too.
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    Document document;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The fixed arguments are counted from the end, so any number of options may precede them.
    // With "-x a.tsl b.stp -" there are four arguments: index 1 is the TSL file and index 2 the
    // STEP file.
    if (arguments.size() < 3 || arguments.back() != "-")
    {
        Report(document, "Error", "usage: tslvalidator [options ...] <tsl file> <step file> -");
        return 1;
    }
    const std::string tslFile = arguments[arguments.size() - 3];
    const std::string stepFile = arguments[arguments.size() - 2];
    // The types have to be loaded before parsing, because Start looks them up as each element
    // begins.
    if (!ReadKnownTypes(document))
    {
        Report(document, "Error",
               "cannot read the mapping configuration mapping.cfg in the working directory");
        return 1;
    }
    // References are resolved only after a complete parse, when the id set is final. After a
    // failed parse they are skipped, as ids further down would be missing and give misleading
    // errors.
    if (Parse(document, tslFile))
        for (const Reference& reference : document.references)
            if (!document.ids.count(reference.id))
                Report(document, "Error",
                       "unresolved reference " + reference.id + " in attribute " + reference.attribute +
                           " of <" + reference.element + "> in line " + std::to_string(reference.line));
    // Covers parse errors and unresolved references alike, and comes before WriteStep so that a
    // STEP file is not created for a faulty input.
    if (document.errors > 0)
        return 1;
    if (!WriteStep(document, tslFile, stepFile))
    {
        Report(document, "Error", "cannot write the step file " + stepFile);
        return 1;
    }
    std::cout << "Mapped " << document.entities << " entities of " << tslFile << " to " << stepFile << "\n";
    return 0;
}
