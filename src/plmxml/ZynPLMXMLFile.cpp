/*
 * Writes a PLMXML document into a temporary file and moves it to its final name once it is
 * complete. EmitXMLHeader opens the root element, StartAsmStruct the product definition and
 * instance graph; parts and instances follow until EndAsmStruct closes both, and Finish, at the
 * latest called by the destructor, adds the root end tag and renames. Ids and output marks come
 * from the numbering when one is set, otherwise from the nodes and links themselves. Texts of the
 * structure go through AppendText, which converts and escapes them. The attribute and transform
 * buffers are shared between methods, so their content must be written out before another method
 * refills them.
 */
#include "ZynPLMXMLFile.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynGlobalFunctions.h"
#include "ZynMessageCatalogue.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynUnicodeTools.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace
{
const std::string kSuppressedInOutput = "ASM-NODE-IS-SUPP-IN-PLMXML";
// A link with this marker is written the other way round: its Instance refers to the father, and
// the child lists that Instance among its references.
const std::string kReversedLink = "ASM_LINK_GETS_REVERSED_IN_OUTPUT";
// At most one root may carry this marker; it is then the only root written.
const std::string kExclusiveRoot = "ASM-NODE-IS-EXCLUSIVE-ROOT";
const std::string kSuppressedRoot = "ASM-NODE-IS-SUPPRESSED-ROOT";
constexpr const char* kPLMXMLNamespace = "http://www.plmxml.org/Schemas/PLMXMLSchema";
constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Root instances are numbered downwards from here: the first root gets id99999999, the second
// id99999998.
constexpr int kFirstRootInstance = 99999999;
constexpr int MSG_OUTPUT_FILE = 4;

const std::string kPad(8, ' ');
// Tag names of every Part and Instance, made once.
const std::string kInstanceTag = "Instance";
const std::string kDescriptionTag = "Description";
const std::string kTransformTag = "Transform";
const std::string kPartTag = "Part";
// Passed as "no attributes" for every instance, without making a new string each time.
const std::string kNone;

// The throw keeps the noreturn promise should Abort come back. The line is a parameter because
// __LINE__ in here would name this helper and not the place of the error.
[[noreturn]] void InternalError(const char* operation, int line, const std::string& text)
{
    gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(operation, line, __FILE__, text), 1);
    throw ZynError(text);
}

// The value is not escaped, so this suits ids and fixed texts; a text of the structure has to go
// through AppendText or EscapeAttr.
std::string Attr(const std::string& name, const std::string& value)
{
    return name + "=" + ZynPLMXMLFile::Quote(value);
}

// name="value" appended, after a blank unless the text is empty.
void AppendAttr(std::string& text, std::string_view name, std::string_view value)
{
    if (!text.empty())
        text += ' ';
    text += name;
    text += "=\"";
    text += value;
    text += '"';
}

std::string Join(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
    {
        if (!joined.empty())
            joined += ' ';
        joined += item;
    }
    return joined;
}

bool Suppressed(const AsmNode* node)
{
    return node->HasMarker(kSuppressedInOutput) != 0;
}

std::string ProgramName()
{
    return ZynProcessorInfo::GetInstance().GetProgramName();
}

bool IsAscii(const std::string& text)
{
    // Without the cast, a byte above 0x7F would be negative where char is signed and would pass as
    // ASCII. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// Steps from one sequence to the next by the length its first byte announces: C3 A9 is one step of
// two bytes. An empty text is valid.
bool ZynPLMXMLFile::IsUTF8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();)
    {
        if (bytes[i] < 0x80)
        {
            ++i;
            continue;
        }
        const int length = ZynUnicodeTools::SequenceLength(bytes[i]);
        // The length is compared with the bytes left first, so that IsLegalUTF8 is not handed a
        // sequence cut off by the end of the text.
        if (static_cast<size_t>(length) > text.size() - i || !ZynUnicodeTools::IsLegalUTF8(bytes + i, length))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

namespace
{
// Control characters, and the first byte of U+FFFE and U+FFFF in UTF-8, need a second look.
bool NeedsCharacterCheck(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // 0xEF also begins many ordinary characters, so a hit here only starts the closer look;
    // IsNonCharacterAt decides.
    return byte < 0x20 || byte == 0xEF;
}

bool IsNonCharacterAt(const std::string& text, size_t at)
{
    // Matches EF BF BE and EF BF BF. The size test comes first and keeps the two following bytes
    // within the text.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF &&
           static_cast<unsigned char>(text[at + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[at + 2]) == 0xBE ||
            static_cast<unsigned char>(text[at + 2]) == 0xBF);
}
} // namespace

// The base class opens the temporary name, and mFile stays null if that fails, hence the test. The
// buffer has to be set before anything is written to the stream.
ZynPLMXMLFile::ZynPLMXMLFile(const std::string& fileName)
    : ZynXMLFile(ZynFileSystem::TempNameBeside(fileName)), mFinalName(fileName), mSettings(ReadSettings()),
      mTrafoAsFloat(ZynSystemTools::TestSwitchIsSetTo("PLMXMLTrafoAsFloat") != 0)
{
    // What a killed run left of this output goes.
    ZynFileSystem::RemoveStaleTempsBeside(fileName);
    // The file is written in one go: a large buffer saves most of the system calls.
    if (mFile)
        std::setvbuf(mFile, nullptr, _IOFBF, 1 << 20);
}

ZynPLMXMLFile::~ZynPLMXMLFile()
{
    try
    {
        Finish();
    }
    catch (const ZynError&)
    {
        // A destructor reports, it does not raise: Finish already gave the message.
    }
}

const std::string& ZynPLMXMLFile::IdentityTransform()
{
    // Used for root instances, which have no link to take a transformation from.
    static const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    return identity;
}

void ZynPLMXMLFile::Discard()
{
    mDiscarded = true;
    // The base class is named explicitly because the override returns the final name, and removing
    // that would delete the user's earlier file.
    const std::string temp = ZynXMLFile::GetOutFileName();
    ZynXMLFile::Close();
    std::remove(temp.c_str());
    // Keeps the destructor's call of Finish from writing to the closed file.
    mFinished = true;
}

// Does its work once; the order is end tag, pending lines, flush, close, rename. The rename comes
// last so that the final name never shows a half-written file.
bool ZynPLMXMLFile::Finish()
{
    if (mFinished)
        return !mDiscarded;
    WriteRootEndTag();
    mFinished = true;
    const std::string temp = ZynXMLFile::GetOutFileName();
    if (!mFile)
    {
        std::remove(temp.c_str());
        return false;
    }
    WritePending();
    // A full disk may only show when the buffer is flushed; ferror also catches a failure that an
    // earlier write left on the stream.
    const bool written = std::fflush(mFile) == 0 && std::ferror(mFile) == 0;
    // Closed in a statement of its own, so that the stream is released even when the flush failed.
    // A failed close counts as a failed write.
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    // A read-only target is the user's: it is not replaced.
    std::string readOnly;
    // The order of the tests matters: the rename is tried only after a good write and close, and
    // only onto a target that may be replaced.
    if (written && closed && !ZynFileSystem::IsReadOnlyTarget(mFinalName, readOnly) &&
        std::rename(temp.c_str(), mFinalName.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    mDiscarded = true;
    ZynMessageCatalogue::Report(gMessageCatalogue, MSG_OUTPUT_FILE, mFinalName.c_str());
    return false;
}

std::string ZynPLMXMLFile::EscapeAttr(const std::string& text)
{
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, 0);
}

int ZynPLMXMLFile::ConversionOf(const std::string& text, bool heldInUTF8) const
{
    // A text said to be UTF-8 that is none is taken as ISO 8859-1, in either file.
    const bool utf8 = heldInUTF8 && IsUTF8(text);
    // With encoding 2, an "é" held as the single byte E9 gives 2, and one held as C3 A9 gives 0.
    // With encoding 1 it is the reverse: C3 A9 gives 1 and E9 gives 0. A lone E9 announced as
    // UTF-8 fails IsUTF8 and is handled like the first case.
    const bool toISO = utf8 && GetEncoding() == 1;
    const bool toUTF8 = !utf8 && GetEncoding() == 2;
    // Plain ASCII reads the same in both encodings.
    if ((!toISO && !toUTF8) || (mSettings.plainConversions && IsAscii(text)))
        return 0;
    return toISO ? 1 : 2;
}

// Converts, then escapes, then replaces control characters. The replacement must come after the
// escaping, or the ampersand of a reference such as &#10; would itself be escaped.
void ZynPLMXMLFile::AppendText(std::string& line, const std::string& text, bool heldInUTF8,
                               int withLineFeeds) const
{
    // Only what is appended from here on is checked; the markup already in the line stays as it
    // is.
    const size_t start = line.size();
    const int conversion = ConversionOf(text, heldInUTF8);
    if (conversion == 0)
        AppendEscaped(line, text, withLineFeeds);
    else
        AppendEscaped(line,
                      conversion == 1 ? ZynStringTools::ConvertFromUTF8(text)
                                      : ZynStringTools::ConvertToUTF8(text),
                      withLineFeeds);
    if (std::none_of(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), NeedsCharacterCheck))
        return;
    // In an ISO-8859-1 file the bytes EF BF BE are three ordinary characters, so the non-character
    // test applies to UTF-8 only.
    const bool utf8 = GetEncoding() == 2;
    std::string checked;
    for (size_t i = start; i < line.size(); ++i)
    {
        // An A, a tab, a B and a byte 01 come out as A&#9;B_.
        const char c = line[i];
        if (c == '\n')
            checked += "&#10;";
        else if (c == '\r')
            checked += "&#13;";
        else if (c == '\t')
            checked += "&#9;";
        else if (static_cast<unsigned char>(c) < 0x20)
            checked += '_';
        else if (utf8 && IsNonCharacterAt(line, i))
        {
            // One '_' stands for all three bytes: two are skipped here, the third by the loop's
            // own step.
            checked += '_';
            i += 2;
        }
        else
            checked += c;
    }
    line.replace(start, std::string::npos, checked);
}

void ZynPLMXMLFile::WriteTextElement(const std::string& tag, const std::string& attributes,
                                     const std::string& text, bool heldInUTF8)
{
    std::string& line = NewLine();
    line += '<';
    line += tag;
    if (!attributes.empty())
    {
        line += ' ';
        line += attributes;
    }
    line += '>';
    // Content and tags share one line, so no white space is added to the text.
    AppendText(line, text, heldInUTF8, 1);
    line += "</";
    line += tag;
    line += '>';
    PutLine(line);
}

void ZynPLMXMLFile::EmitXMLHeader()
{
    if (!mFile)
        return;
    char date[32] = {};
    char time[32] = {};
    ZynSystemTools::Datim(date, time, 1);
    const std::string program = ProgramName();
    // The declared encoding must be the one ConversionOf converts to. It is settled before the
    // first line is written, so an undefined value leaves no partial header.
    std::string declaration;
    if (GetEncoding() == 1)
        declaration = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="no"?>)";
    else if (GetEncoding() == 2)
        declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)";
    else
        InternalError("ZynPLMXMLFile::EmitXMLHeader", __LINE__, "Undefined encoding for PLMXML result file");
    // A schema location is a pair of namespace and schema file separated by white space, here a
    // tab. With the test switch set, only the instance namespace is written.
    const std::string location = ZynSystemTools::TestSwitchIsSetTo("Pre1942")
                                     ? std::string(kSchemaInstanceNamespace)
                                     : std::string(kPLMXMLNamespace) + "\t" + "PLMXMLPDMSchema.xsd";
    const std::string buildDate = ZynProcessorInfo::GetInstance().GetBuildDate();
    // The year is the last four characters. A shorter date is taken whole, since the subtraction
    // would wrap round and substr would throw.
    const std::string buildYear = buildDate.size() >= 4 ? buildDate.substr(buildDate.size() - 4) : buildDate;
    // An XML declaration is only valid at the very start of the file, so nothing may be written
    // before this.
    WriteLine(declaration);
    WriteLine("<PLMXML xmlns=" + Quote(kPLMXMLNamespace));
    WriteLine(kPad + "xmlns:xsi=" + Quote(kSchemaInstanceNamespace));
    WriteLine(kPad + "xsi:schemaLocation=" + Quote(location));
    WriteLine(kPad + R"(xmlns:vis="PLMXML-VisExtensions")");
    WriteLine(kPad + R"(schemaVersion="1.0")" + "    ");
    WriteLine(kPad + "author=" + Quote(EscapeAttr(program + " Conversion to PLMXML")));
    WriteLine(kPad + "time=" + Quote(time) + kPad);
    // This line closes the start tag begun with "<PLMXML"; a new attribute has to go above it.
    WriteLine(kPad + "date=" + Quote(date) + ">" + std::string(5, ' '));
    WriteEmptyLine();
    WriteLine("<!-- created by " + program + " Version " + ZynProcessorInfo::GetInstance().GetVersion() +
              ", " + ZynSystemTools::TimeStamp() + " -->");
    WriteLine("<!-- assembly structure export, build year " + buildYear + " -->");
    WriteEmptyLine();
}

// Has to count exactly as the loop in StartAsmStruct does, or the graph would refer to instances
// that are not there. Two roots give "id99999999 id99999998".
std::string ZynPLMXMLFile::RootReferences(const std::vector<AsmNode*>& roots) const
{
    std::vector<std::string> ids;
    for (size_t index = 0; index < roots.size(); ++index)
        ids.push_back("id" + std::to_string(kFirstRootInstance - static_cast<int>(index)));
    return Join(ids);
}

// Chooses the roots, opens ProductDef and InstanceGraph and writes one Instance for each root.
// Both elements stay open for the parts and instances until EndAsmStruct.
void ZynPLMXMLFile::StartAsmStruct(AsmStruct* structure)
{
    if (!structure || structure->GetNumNodes() == 0)
        InternalError("ZynPLMXMLFile::StartAsmStruct", __LINE__, "Empty assembly structure");
    gRoxLumen.InfoMessage("Asm in beginning of ZynPLMXMLFile::StartAsmStruct");
    structure->Dump(1);
    std::vector<AsmNode*> roots = structure->GetRootNodesWithMarker(kExclusiveRoot);
    if (roots.size() > 1)
        InternalError("ZynPLMXMLFile::StartAsmStruct", __LINE__, "More than one exclusive root node");
    if (roots.empty())
    {
        // A suppressed root is accepted only beside an exclusive one; otherwise the structure was
        // marked inconsistently.
        if (structure->GetNumRootNodesWithMarker(kSuppressedRoot) > 0)
            InternalError("ZynPLMXMLFile::StartAsmStruct", __LINE__,
                          "NO exclusive root node, but at least 1 suppressed root - this must never happen!");
        roots = structure->GetRootNodesWithMarker("");
    }
    // The ids pd1 and ig1 are fixed and ids must be unique in a document, so a file takes one
    // structure.
    WriteStartTag("ProductDef", Attr("id", "pd1") + " " + Attr("name", "Dummy Product Definition"));
    WriteStartTag("InstanceGraph", Attr("id", "ig1") + " " + Attr("rootInstanceRef", RootReferences(roots)));
    WriteElement("Description", "", "Assembly structure", 0);
    WriteEmptyLine();
    for (size_t index = 0; index < roots.size(); ++index)
    {
        const std::string number = std::to_string(kFirstRootInstance - static_cast<int>(index));
        // Part and transform hang on the same number: the root instance id99999999 holds the
        // transform tr99999999.
        WriteStartTag("Instance", Attr("id", "id" + number) + " " + Attr("partRef", NodeIdOf(roots[index])));
        WriteTextElement("Description", "", roots[index]->GetProductIdentifier(),
                         roots[index]->GetMetaDataEncoding() == 2);
        WriteElement("Transform", Attr("id", "tr" + number), IdentityTransform(), 0);
        WriteEndTag("Instance");
        WriteEmptyLine();
    }
    WriteEmptyLine();
}

// Lists the instances placed directly under the node. Take link 7 from father A to child B:
// normally A lists id7; with the reversal marker B lists it, and WriteInstance makes it refer to
// A. A link whose other end is suppressed is left out. This choice and the one in WriteInstance
// must stay in step.
std::string ZynPLMXMLFile::InstanceReferences(AsmNode* node) const
{
    std::string ids;
    const auto add = [&](AsmLink* link)
    {
        if (!ids.empty())
            ids += ' ';
        AppendLinkId(ids, link);
    };
    for (AsmLink* link : node->ChildLinks())
        if (!IsSuppressed(link->GetChild()) && !link->HasMarker(kReversedLink))
            add(link);
    for (AsmLink* link : node->FatherLinks())
        if (!IsSuppressed(link->GetFather()) && link->HasMarker(kReversedLink))
            add(link);
    return ids;
}

bool ZynPLMXMLFile::IsSuppressed(const AsmNode* node) const
{
    return Suppressed(node) || (mNumbering && mNumbering->suppressed.count(node));
}

// With a numbering set there is no fallback to the node: a missing entry raises just as an empty
// id does, since references to the part would lead nowhere.
std::string ZynPLMXMLFile::NodeIdOf(AsmNode* node) const
{
    if (!mNumbering)
        return GetNodeId(node);
    const auto found = mNumbering->nodeIds.find(node);
    if (found == mNumbering->nodeIds.end() || found->second.empty())
    {
        ErrorBreakpointHook();
        throw ZynError("Found node without ID, cannot create PLMXML file");
    }
    return found->second;
}

std::string ZynPLMXMLFile::LinkIdOf(AsmLink* link) const
{
    std::string id;
    AppendLinkId(id, link);
    return id;
}

int64_t ZynPLMXMLFile::LinkNumber(AsmLink* link) const
{
    // Unlike a node, a link the numbering does not know falls back to its own id.
    if (mNumbering)
    {
        const auto found = mNumbering->linkIds.find(link);
        if (found != mNumbering->linkIds.end())
            return found->second;
    }
    return link->GetId();
}

void ZynPLMXMLFile::AppendLinkId(std::string& text, AsmLink* link) const
{
    // A 64-bit number takes at most 20 characters with its sign. to_chars writes no terminating
    // null, so the returned pointer marks the end.
    char digits[24];
    text += "id";
    text.append(digits, std::to_chars(digits, digits + sizeof digits, LinkNumber(link)).ptr);
}

// Writes the Part with its user data and, where due, its representation. A node is written once: a
// second call only warns, because the same id would appear twice.
void ZynPLMXMLFile::WritePart(AsmNode* node)
{
    if (node->GetEmitted() || (mNumbering && mNumbering->emitted.count(node)))
    {
        gRoxLumen.SevereWarning("Node >" + node->GetExternalName() + "< was already emitted");
        return;
    }
    // A product without children is still an assembly if its file name ends in CATProduct.
    const bool assembly =
        node->GetNumChildLinks() > 0 || ZynStringTools::EndsWith(node->GetExternalName(), "CATProduct", true);
    // Kept in a string of its own because WriteUserData and WriteRepresentation refill
    // mAttributes; for the same reason the start tag has to be written before they are called.
    const std::string id = NodeIdOf(node);
    std::string& attributes = mAttributes;
    attributes.assign("id=\"").append(id).append("\" name=\"");
    AppendText(attributes, node->GetProductIdentifier(), node->GetMetaDataEncoding() == 2, 0);
    attributes += '"';
    if (assembly)
        AppendAttr(attributes, "type", "assembly");
    const std::string references = InstanceReferences(node);
    if (!references.empty())
        AppendAttr(attributes, "instanceRefs", references);
    WriteStartTag(kPartTag, attributes);
    WriteUserData(id, node);
    // A plain part gets a representation; an assembly gets one only with the option set and when
    // it is not a component.
    if (!assembly || (mSettings.repsForProducts && !node->GetIsComp()))
        WriteRepresentation(id, node);
    WriteEndTag(kPartTag);
    // With a numbering the mark goes there, which leaves the structure's own node unchanged.
    if (mNumbering)
        mNumbering->emitted[node] = 1;
    else
        node->SetEmitted(1);
    WriteEmptyLine();
}

void ZynPLMXMLFile::WriteInstance(AsmLink* link)
{
    char digits[24];
    // Only a view into digits, used for both the instance id and the transform id, so the array
    // must outlive both uses.
    const std::string_view number(
        digits,
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, LinkNumber(link)).ptr - digits));
    AsmNode* part = link->HasMarker(kReversedLink) ? link->GetFather() : link->GetChild();
    // The texts of an instance are built in the writer's own buffers, which keep their room from one
    // instance to the next.
    std::string& attributes = mAttributes;
    attributes.assign("id=\"id").append(number).append("\" partRef=\"");
    attributes += NodeIdOf(part);
    attributes += '"';
    WriteStartTag(kInstanceTag, attributes);
    if (gRoxLumen.GetCustMode() != 1)
        // An instance name is held in its father's encoding.
        WriteTextElement(kDescriptionTag, kNone, link->GetInstanceName(),
                         link->GetFather()->GetMetaDataEncoding() == 2);
    attributes.assign("id=\"tr").append(number) += '"';
    // AppendTransform only appends, so the previous instance's numbers have to go first; clearing
    // keeps the buffer's room.
    mTransform.clear();
    AppendTransform(mTransform, link, mTrafoAsFloat);
    // Numbers, signs, points and blanks: nothing to escape.
    WritePlainElement(kTransformTag, attributes, mTransform);
    WriteEndTag(kInstanceTag);
    WriteEmptyLine();
}

// Closes the elements in the reverse order of StartAsmStruct. The root element stays open until
// WriteRootEndTag.
void ZynPLMXMLFile::EndAsmStruct()
{
    WriteEndTag("InstanceGraph");
    WriteEndTag("ProductDef");
}

void ZynPLMXMLFile::WriteRootEndTag()
{
    // The tag may be written by an explicit call and is asked for again by Finish; the flag lets
    // only the first through.
    if (mRootEndTagWritten)
        return;
    mRootEndTagWritten = true;
    WriteEndTag("PLMXML");
}

std::string ZynPLMXMLFile::GetNodeId(AsmNode* node)
{
    const std::string id = node->GetExternalNameNew();
    if (id.empty())
    {
        ErrorBreakpointHook();
        throw ZynError("Found node without ID, cannot create PLMXML file");
    }
    return id;
}

std::string ZynPLMXMLFile::GetLinkId(AsmLink* link)
{
    // Uses the link's own id even when a numbering is set; AppendLinkId is the one that honours
    // the numbering.
    return "id" + std::to_string(link->GetId());
}

std::string ZynPLMXMLFile::FormatTransform(AsmLink* link, bool asFloat)
{
    std::string text;
    AppendTransform(text, link, asFloat);
    return text;
}

void ZynPLMXMLFile::AppendTransform(std::string& text, AsmLink* link, bool asFloat)
{
    double rotation[3][3];
    double translation[3];
    double scale = 1.0;
    link->GetTransformation(rotation, translation, scale);
    // The scale goes into the last number as its reciprocal: a scale of 2 gives 0.5. A translation
    // of 1500, 0, -250 is written as 1.5000000000 0.0000000000 -0.2500000000.
    const double numbers[16] = {
        rotation[0][0],          rotation[0][1],          rotation[0][2],          0.0,
        rotation[1][0],          rotation[1][1],          rotation[1][2],          0.0,
        rotation[2][0],          rotation[2][1],          rotation[2][2],          0.0,
        translation[0] / 1000.0, translation[1] / 1000.0, translation[2] / 1000.0, 1.0 / scale};
    // Fixed-point with ten decimals (seven as float), as "%12.10f" and "%f" write them, locale-free; at least
    // twelve characters, so the width never pads.
    const int precision = asFloat ? 7 : 10;
    for (size_t index = 0; index < std::size(numbers); ++index)
    {
        // The largest double has 309 digits before the point; with sign, point and ten decimals
        // that still fits.
        char buffer[512];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, numbers[index],
                                          std::chars_format::fixed, precision);
        // A tiny value such as -0.00000000001 is formatted as -0.0000000000; it has no digit from
        // 1 to 9 and so loses its sign, while -0.2500000000 keeps it.
        std::string_view formatted(buffer,
                                   result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0);
        // A negative zero loses its sign.
        if (!formatted.empty() && formatted.front() == '-' &&
            formatted.find_first_of("123456789") == std::string_view::npos)
            formatted.remove_prefix(1);
        if (index > 0)
            text += ' ';
        text += formatted;
    }
}
