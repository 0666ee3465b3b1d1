/*
 * Creates text files for the run, remembers each under its normalised path and can later pack them
 * all into one archive. CreateFile fills the map mCreatedFiles, and ZipCreatedFiles and Dump read
 * it, so files made in other ways are not packed. Expected problems in CreateFile come back as a
 * number with a warning, while unsupported requests and a missing archive go to Abort.
 */
#include "ZynFileFactory.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynZipFile.h"

ZynFileFactory* ZynFileFactory::m_pInstance = nullptr;

ZynFileFactory& ZynFileFactory::GetInstance()
{
    // Made on first use and kept to the end of the process.
    static ZynFileFactory instance;
    m_pInstance = &instance;
    return instance;
}

int ZynFileFactory::CreateFile(const std::string& path, ZYN_FILE_CHARACTERISTICS characteristics)
{
    static const char* const op = "ZynFileFactory::CreateFile";
    // Checks, messages and the map key all use this normalised form, so one file should not appear
    // under two spellings.
    std::string normalised = ZynSystemTools::GetUniquePath(path);
    if (ZynFileTools::Exists(normalised))
    {
        gRoxLumen.SevereWarning(std::string(op) + " - file already exists: " + normalised);
        // Result 1 means the file was already there and stays unchanged, 2 that it did not appear
        // after writing, and 0 success.
        return 1;
    }
    if (characteristics.category != ZYN_FILE_CHARACTERISTICS::TEXT_FILE)
        gRoxLumen.Abort(ZynFileSystem::InternalError(op, __LINE__, __FILE__, "This file category is NYI"));
    std::string shown = characteristics.description.empty() ? "" : "(" + characteristics.description + ")";
    gRoxLumen.DebugMessage(op, "Creating text file >" + ZynFileTools::GetFileName(normalised) + "< " + shown);
    ZynFileTools::ZynAppendLine(normalised, characteristics.textContents);
    // The append call gives no result that is used here, so the existence test is what detects a
    // failure.
    if (!ZynFileTools::Exists(normalised))
    {
        gRoxLumen.SevereWarning(std::string(op) + " - file could not be created: " + normalised);
        return 2;
    }
    // This can happen although the file did not exist above, when it was created earlier and
    // deleted since. The new entry then replaces the old one.
    if (mCreatedFiles.count(normalised))
        gRoxLumen.SevereWarning(
            ZynFileSystem::InternalError(op, __LINE__, __FILE__, normalised + " is already part of the map"));
    mCreatedFiles[normalised] = characteristics;
    return 0;
}

void ZynFileFactory::ZipCreatedFiles(const ZYN_FILE_CHARACTERISTICS* selection, const std::string& archive)
{
    static const char* const op = "ZynFileFactory::ZipCreatedFiles";
    // Packing happens only in customer mode 1 and can be switched off; otherwise the call returns
    // without a message.
    if (gRoxLumen.GetCustMode() != 1 || ZynSystemTools::TestSwitchIsSetTo("OmitToZipTheCreatedFiles"))
        return;
    if (selection)
        gRoxLumen.Abort(ZynFileSystem::InternalError(op, __LINE__, __FILE__, "This is NYI"));
    // A bare file name is placed in the working directory; an archive given with a path is used as
    // it is.
    std::string target = ZynFileTools::GetPath(archive).empty() ? gRoxLumen.InWorkingDir(archive) : archive;
    std::string archiveName = ZynFileTools::GetFileName(archive);
    std::string summary = " to zip all (" + std::to_string(mCreatedFiles.size()) +
                          ") newly created file(s) to >" + archiveName + "<";
    if (mCreatedFiles.empty())
    {
        gRoxLumen.InfoMessage("No need " + summary);
        return;
    }
    gRoxLumen.InfoMessage("Start    " + summary);
    Dump(2);
    if (ZynFileTools::Exists(target))
    {
        gRoxLumen.Message(archiveName + " already exists, deleting");
        // The old archive is removed first, so the existence test after Zip cannot be satisfied by
        // a leftover.
        ZynFileTools::RemoveFile(target);
    }
    ZynZipFile zipFile(target);
    // The map is sorted, so files are added in order of their paths, not of their creation.
    for (const auto& entry : mCreatedFiles)
    {
        gRoxLumen.DebugMessage(op, "Adding to zip : " + entry.first);
        zipFile.AddFile(entry.first);
    }
    zipFile.Zip();
    if (!ZynFileTools::Exists(target))
        gRoxLumen.Abort(
            ZynFileSystem::InternalError(op, __LINE__, __FILE__, target + " could not be created"));
    gRoxLumen.InfoMessage("Finished " + summary);
}

void ZynFileFactory::Dump(int indent)
{
    // A negative indent counts as 0; cast to size_t directly it would become a huge length.
    std::string blanks(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
    int number = 0;
    for (const auto& [path, file] : mCreatedFiles)
    {
        gRoxLumen.ForcedInfo(blanks + "File #" + std::to_string(++number) + " = >" + path + "<");
        gRoxLumen.ForcedInfo(blanks + "File characteristics:");
        gRoxLumen.ForcedInfo(blanks + "Category       = >" + std::to_string(file.category) + "<");
        gRoxLumen.ForcedInfo(blanks + "Subcategory    = >" + std::to_string(file.subcategory) + "<");
        gRoxLumen.ForcedInfo(blanks + "Description    = >" + file.description + "<");
        gRoxLumen.ForcedInfo(blanks + "Text contents (shortened) \n>\n" +
                             ZynStringTools::ShortenInMiddle(file.textContents, 60, 30) + "\n<");
    }
}
