/*
 * Writes the lines that frame a TSL file, namely header, import note and footer, each doing
 * nothing on a null stream; all but the note flush the stream.
 */
#include "AsmStructFile.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include <ostream>

void ZynTSLExportUtils::WriteLine(std::ostream* out, const std::string& text)
{
    if (!out)
        return;
    *out << text << '\n';
    out->flush();
}

void ZynTSLExportUtils::WriteHeader(std::ostream* out, const std::string& documentName)
{
    if (!out)
        return;
    // The output encoding is global state and is set before the first byte goes out; nothing here
    // puts it back afterwards.
    gRoxLumen.SetTSLOutEncoding(TSL_ENCODING_UTF8);
    // One envelope for every TSL file the program writes; the internal structure file uses it too.
    AsmStructFile::WriteHeader(*out, documentName);
    out->flush();
}

void ZynTSLExportUtils::WriteFooter(std::ostream* out)
{
    if (!out)
        return;
    AsmStructFile::WriteFooter(*out);
    out->flush();
}

void ZynTSLExportUtils::WriteImportNote(std::ostream* out)
{
    if (!out || !gRoxLumen.IsReverse())
        return;
    ZynTSLEntity note("J0note", TSL_ENTITY_SOURCE_SPECIAL);
    note.SetArtificialIDs();
    note.SetAttrVal("Notedata", "CAD parser:NX");
    note.SetAttrVal("Notetitle", "Import note");
    note.Serialize(*out);
}
