/*
 * Builds the patched text of an input file in memory and saves it in one step at the end.
 * OpenOutFile must come first, as it sets up m_outStream, and entities to add must be handed over
 * before WriteOutFile runs. WriteOutFile then marks the authorship, walks the input lines, copies
 * those outside entities and serialises each entity in place of its lines. CloseOutFile turns the
 * stream into m_outText, which CopyToFinal saves. An m_error set at any point before that keeps
 * the result from being saved.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLValidatorAccess.h"

namespace
{
// The code of a TSL file the run could not write, as the exporter gives it.
const int kPatchSaveFailed = 299;

std::string Right4(int n)
{
    return ZynStringTools::FillUp(std::to_string(n), 4, true);
}

// An input line keeps its carriage return when the file ends lines with CR LF. An empty line gives
// false before back() is asked, which must not be called on an empty view.
bool EndsWithCR(std::string_view line)
{
    return !line.empty() && line.back() == '\r';
}

// The serialised text with every line ended as the input line it replaces was ended.
std::string WithLineEnds(const std::string& text, bool crlf)
{
    if (!crlf)
        return text;
    std::string result;
    // The extra sixteenth is a guess at the number of line feeds; a text with shorter lines simply
    // grows further.
    result.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        // "a\nb\n" becomes "a\r\nb\r\n". The text must come with bare line feeds, since one that
        // already has a carriage return would get a second.
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}
} // namespace

void ZynTSLFile::OpenOutFile(const std::string& outFileName)
{
    // Without a name no stream is made, and a WriteOutFile that finds none aborts.
    if (outFileName.empty())
        return;
    // When the input is patched in place, the work name differs from it, as in
    // "a.tsl_TEMP_FILE_POSTFIX" for "a.tsl". It serves the checks here and the messages;
    // CopyToFinal saves under m_finalOutFileName.
    const std::string workName =
        outFileName == m_inFileName ? m_inFileName + "_TEMP_FILE_POSTFIX" : outFileName;
    // The file itself is written only when it is complete; here the folder must take it.
    const std::string folder = ZynFileTools::GetDirectoryPath(workName);
    if (ZynFileSystem::IsDir(workName) || !(folder.empty() || ZynFileTools::DirectoryExists(folder)))
    {
        gRoxLumen.AbortWithCode(299, "Output file " + workName + " cannot be opened");
        return;
    }
    gRoxLumen.DebugMessage("", "Opening file " + workName);
    m_outFileName = workName;
    m_finalOutFileName = outFileName;
    m_outStream = std::make_unique<std::ostringstream>();
    m_outText.clear();
    m_outClosed = false;
}

void ZynTSLFile::CloseOutFile()
{
    // A second call changes nothing, so m_outText keeps what the first one took.
    if (!m_outStream)
        return;
    m_outText = m_outStream->str();
    m_outStream.reset();
    m_outClosed = true;
}

// Changes the input lines themselves, so it has to run before WriteOutFile copies them to the
// output.
void ZynTSLFile::AdjustAuthorship()
{
    static const char* const banners[] = {"File written by Vorlink/Tessal", "File written by Tessal server",
                                          "File written by kolvat", "File written by TOV4NX/Tessal"};
    const std::string suffix = " [rewritten (patched) by " +
                               ZynProcessorInfo::GetInstance().GetProgramName() + " R" +
                               ZynProcessorInfo::GetInstance().GetVersion() + "]";
    bool adjusted = false;
    for (std::size_t index = 0; index < NumInLines(); ++index)
    {
        // Most lines are passed over without a copy.
        if (InLine(index).find(kAuthorshipMark) == std::string_view::npos)
            continue;
        std::string line(InLine(index));
        bool changed = false;
        // The bound must match the number of banners.
        for (std::size_t b = 0; b < 4; ++b)
        {
            const std::string banner = banners[b];
            // The line end a text-mode reader would not see does not hide a banner at the end of the line.
            const std::string content = EndsWithCR(line) ? line.substr(0, line.size() - 1) : line;
            // The first banner counts only at the end of the line, so a line that already carries
            // the suffix behind it is not marked again. The others count anywhere in the line.
            const bool found = b == 0 ? ZynStringTools::EndsWith(content, banner, true)
                                      : content.find(banner) != std::string::npos;
            if (!found)
                continue;
            line = ZynStringTools::ReplaceSubString(line, banner, banner + suffix);
            adjusted = true;
            changed = true;
        }
        if (changed)
            SetInLine(index, std::move(line));
    }
    if (!adjusted)
        gRoxLumen.InfoMessage("Could not adjust 'authorship' of written/patched tsl file");
}

void ZynTSLFile::WriteSerialized(ZynTSLEntity* entity, bool crlf)
{
    if (!crlf)
    {
        entity->Serialize(*m_outStream);
        return;
    }
    std::ostringstream text;
    entity->Serialize(text);
    *m_outStream << WithLineEnds(text.str(), true);
}

void ZynTSLFile::WriteOutFile()
{
    const std::string module = "WriteOutFile";
    if (!m_outStream)
    {
        gRoxLumen.Abort("ZynTSLFile::WriteOutFile - no out stream");
        return;
    }
    AdjustAuthorship();
    gRoxLumen.ForcedInfo("Begin    serializing the patched tsl file");
    bool insideEntity = false;
    int written = 0;
    for (std::size_t index = 0; index < NumInLines(); ++index)
    {
        // Entities are looked up by line numbers that start at 1, while InLine counts from 0.
        const int n = static_cast<int>(index) + 1;
        const std::string_view line = InLine(index);
        ZynTSLEntity* start = GetEntityAtLine(n, 1);
        ZynTSLEntity* end = GetEntityAtLine(n, 0);
        if (m_debug)
        {
            Trace(module, "pEntityStart(" + std::to_string(n) + ") = >" +
                              (start ? start->GetAddressAsString() : std::string("<NULL>")) + "<");
            Trace(module, "pEntityEnd  (" + std::to_string(n) + ") = >" +
                              (end ? end->GetAddressAsString() : std::string("<NULL>")) + "<");
        }
        if (start && (end || !insideEntity))
        {
            insideEntity = !end;
            if (m_debug)
            {
                Trace(module,
                      "Write entity >" + start->GetPrefixedId() + "|" + start->GetAddressAsString() +
                          (end ? "< starting (+ending) at original line " : "< starting at original line ") +
                          Right4(n) + "|" + std::string(line));
                start->Dump();
            }
            WriteSerialized(start, EndsWithCR(line));
            if (++written % 100 == 0)
                gRoxLumen.ForcedInfo("Finished serializing the first " + Right4(written) + " entities");
        }
        else if (end && insideEntity)
        {
            insideEntity = false;
            Trace(module, "Nothing to write at original line " + Right4(n) + "|" + std::string(line));
        }
        else if (!insideEntity)
        {
            *m_outStream << line << '\n';
            if (m_debug)
                Trace(module, "Write original line " + Right4(n) + "|" + std::string(line));
        }
        // Asked after the line itself is dealt with, so the additional entities land directly
        // behind the last retained one.
        if (n == m_lastEntityEndLine && HasAddtlEntities())
            WriteAddtlEntities();
    }
    // Additional entities of a file without retained entities go before the end of its data section.
    if (m_lastEntityEndLine < 0 && HasAddtlEntities())
        InsertAddtlEntitiesBeforeDataEnd();
    // CopyToFinal saves m_outText, which is filled here, so the two calls cannot change places.
    CloseOutFile();
    gRoxLumen.DebugMessage("ZynTSLFile::WriteOutFile", "Finished serializing the patched tsl file ",
                           m_outFileName);
    CopyToFinal();
    gRoxLumen.InfoMessage("Finished serializing the patched tsl file ", m_finalOutFileName);
    const std::string validation = ZynOptionList::Text("RoxLumenTslValidation");
    if (validation == "All" || validation == "TslPatch")
        ZynTSLValidatorAccess::Validate(m_finalOutFileName);
}

void ZynTSLFile::InsertAddtlEntitiesBeforeDataEnd()
{
    std::string text = m_outStream->str();
    std::size_t at = text.rfind("</osb:uos>");
    if (at == std::string::npos)
        at = text.rfind("</iso_10303_28>");
    // Steps back to the start of the line that holds the end tag, so its indentation stays with
    // it: in "<a>\n  </osb:uos>\n" the tag is at 6, the line feed before it at 3, and the
    // insertion goes to 4. Without either tag the entities go to the end of the text.
    if (at != std::string::npos)
        at = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    else
        at = text.size();
    // WriteAddtlEntities writes to m_outStream, so an empty stream takes its place for that call.
    // The second swap must come before entities is read.
    std::ostringstream entities;
    std::swap(entities, *m_outStream);
    WriteAddtlEntities();
    std::swap(entities, *m_outStream);
    // No entity line exists to copy the line end from, so the first input line decides.
    // WriteAddtlEntities uses bare line feeds in this case, so the carriage returns are added just
    // once.
    const bool crlf = NumInLines() > 0 && EndsWithCR(InLine(0));
    text.insert(at, WithLineEnds(entities.str(), crlf));
    // With ate, later output goes behind the text; without it, writing would start over its
    // beginning.
    m_outStream = std::make_unique<std::ostringstream>(text, std::ios::ate);
}

void ZynTSLFile::WriteAddtlEntities()
{
    const int writeMode = ZynMDAccess::Get().GetTslFolderWriteMode();
    const bool crlf =
        m_lastEntityEndLine > 0 && EndsWithCR(InLine(static_cast<std::size_t>(m_lastEntityEndLine - 1)));
    for (ZynTSLEntity* entity : m_addtlEntities)
    {
        if (!entity)
            continue;
        // Write mode 1 leaves out the version-to-file relations, every other mode the folder-level
        // entities.
        if (writeMode != 1 && entity->IsFolderLevelEntity())
            continue;
        if (writeMode == 1 && entity->IsVersionToFileRelEntity())
            continue;
        if (m_debug)
        {
            Trace("WriteAddtlEntities", "Writing additional entity:");
            entity->Dump();
        }
        WriteSerialized(entity, crlf);
    }
}

void ZynTSLFile::AddAddtlEntity(ZynTSLEntity* entity)
{
    const std::string module = "AddAddtlEntity";
    if (!entity)
    {
        Trace(module, "Do not add NULL entity");
        return;
    }
    // An entity read from the input is already written at its own line by WriteOutFile and would
    // appear twice.
    if (entity->GetSource() == TSL_ENTITY_SOURCE_INFILE)
    {
        Trace(module, "Do not add entity originating from tsl infile");
        return;
    }
    if (entity->GetNumericId() == -1)
        entity->SetArtificialIDs();
    if (m_debug)
    {
        Trace(module, "Adding additional entity :");
        entity->Dump();
    }
    gRoxLumen.DebugMessage("ZynTSLFile::AddAddtlEntity",
                           "Adding additional entity >" + entity->GetId() + "< >" + entity->GetClass() + "<");
    // The bare pointer is kept, so the entity must live until WriteAddtlEntities has run.
    m_addtlEntities.push_back(entity);
}

// The new file replaces the final one only when it is complete: it is written beside the final name and
// renamed over it, so the input stays untouched when anything fails.
void ZynTSLFile::CopyToFinal()
{
    if (m_finalOutFileName.empty() || m_outFileName.empty())
    {
        gRoxLumen.Abort("Internal error in ZynTSLFile::CopyToFinal");
        return;
    }
    // Scanning sets this flag too, so one bad entity line in the input is enough to stop the save.
    if (m_error)
    {
        gRoxLumen.SevereWarning(
            "An error occurred during tsl file patch, leave the original file untouched : " + m_inFileName);
        return;
    }
    if (m_outFileName != m_finalOutFileName)
        gRoxLumen.DebugMessage("", "Moving the temporary patch file " + m_outFileName,
                               "to it's final destination " + m_finalOutFileName);
    std::string error;
    // A read-only file is the user's: a patch does not replace it.
    if (ZynFileSystem::IsReadOnlyTarget(m_finalOutFileName, error) ||
        !ZynFileSystem::WriteFileReplacing(m_finalOutFileName, m_outText, error))
    {
        // A file that could not be written is a failed run, with the code the exporter gives its failed
        // write.
        m_error = 1;
        gRoxLumen.SevereWarning(
            "An error occurred during tsl file patch, leave the original file untouched : " + m_inFileName,
            error);
        gRoxLumen.AbortWithCode(kPatchSaveFailed, "Could not save output file " + m_finalOutFileName, 0);
        return;
    }
    if (!ZynFileTools::Exists(m_finalOutFileName))
        gRoxLumen.Abort("Final patched tsl file does not exist ! " + m_finalOutFileName);
}
