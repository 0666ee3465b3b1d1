/*
 * Finds the root assemblies in a directory of NX parts: products that are not known as a
 * dependency of another part. GetRootDocuments times the run, leaves the work to
 * GetRootDocumentsClassic and passes the result to WriteInfoFiles. The work takes two passes over
 * one candidate list: the first fills the caller's maps, the second keeps the products missing
 * from dependencies. Candidates come from a folder scan or, by option, from GetPotentialProducts,
 * which judges files by size and content without opening them as NX parts. Paths are the map keys,
 * so both passes run each candidate through GetUniquePath.
 */
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynBinaryFile.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXScanWrapper.h"
#include "ZynNXScannerPDM.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <cstdlib>

namespace
{
constexpr int kGeometryPart = ZYN_NXPART_TYPE_PART;
constexpr int kAssemblyPart = ZYN_NXPART_TYPE_PRODUCT;
constexpr int kDrawingPart = ZYN_NXPART_TYPE_DRAWING;

// Called before the first pass, between the passes and after the second, so that the three
// listings in the log show which parts each pass left loaded.
void DumpLoadedParts(const std::string& label)
{
    if (!ZynEngineOptions::TestSwitch("DumpLoadedParts"))
        return;
    gRoxLumen.InfoMessage(label);
    ZYNNXSession::DumpLoadedParts(0);
}

std::string InfoFilePath(const std::string& name)
{
    return gRoxLumen.InWorkingDir(name);
}

// Either the engine's test switch or an environment variable of the same name suppresses the
// output. Any non-empty value of the variable counts, so setting it to 0 suppresses as well.
bool Suppressed(const std::string& name)
{
    const char* env = std::getenv(name.c_str());
    return ZynEngineOptions::TestSwitch(name) || (env && *env);
}
} // namespace

// The three maps are only added to, never cleared: a path the caller has already put into
// dependencies cannot become a root. WriteInfoFiles has to come after the scan because it reads
// the maps the scan fills. The closing message reads "not a single root document" for 0, "1 root
// document" for 1 and "2 root documents" for 2.
std::list<std::string> ZynNXScannerPDM::GetRootDocuments(const std::string& dir, StringMap& dependencies,
                                                         StringMap& geometry, StringMap& drawings)
{
    gRoxLumen.ForcedInfo("Begin    scanning directory >" + dir + "< for root documents");
    ZynTime start;
    ZynSystemTools::Time(start);
    std::list<std::string> roots = GetRootDocumentsClassic(dir, dependencies, geometry, drawings);
    WriteInfoFiles(roots, dependencies, geometry);
    const size_t count = roots.size();
    ZynSystemTools::DumpTimeDiff(start,
                                 "Finished scanning directory >" + dir + "< for (well, " +
                                     (count ? std::to_string(count) : std::string("not a single")) +
                                     ") root document" + (count >= 2 ? "s" : ""),
                                 1);
    return roots;
}

// Two passes are needed because a child may be listed before its father. With a.prt listed first
// and b.prt using it, nothing marks a.prt as a dependency until b.prt has been queried, so no root
// can be named before the first pass has seen the whole list.
std::list<std::string> ZynNXScannerPDM::GetRootDocumentsClassic(const std::string& dir,
                                                                StringMap& dependencies, StringMap& geometry,
                                                                StringMap& drawings)
{
    ZynTime start;
    ZynSystemTools::Time(start);
    std::list<std::string> candidates;
    std::list<std::string> jtFiles;
    // With binary analysis on, jtFiles stays empty and parts rejected by GetPotentialProducts
    // never reach the geometry map. The orphan list built from that map is then shorter than after
    // a plain folder scan.
    if (ZynOptionList::Bool("RoxLumenBinaryAnalysis"))
        candidates = GetPotentialProducts(dir);
    else
    {
        candidates = ZynFolderTools::ScanDir(dir, "prt$", ZynFolderTools::SCAN_FILES, 0);
        jtFiles = ZynFolderTools::ScanDir(dir, "jt$", ZynFolderTools::SCAN_FILES, 0);
    }
    // With the ScanAllSubDirs switch set, an empty directory is no error: both passes then run
    // over nothing and the result is an empty list.
    if (candidates.empty() && jtFiles.empty() && !ZynEngineOptions::TestSwitch("ScanAllSubDirs"))
    {
        gRoxLumen.AbortWithCode(260, "Found NO files to scan in " + gRoxLumen.GetWorkingDir(0));
        return {};
    }
    const int mode = ZynNXScanWrapper::ClassificationMode();
    const int n = static_cast<int>(candidates.size());
    DumpLoadedParts("Loaded Parts (I)");
    int i = 0;
    for (const std::string& listed : candidates)
    {
        ++i;
        // Large scans report every 25th part: 200 candidates give 8 messages, 199 give none unless
        // debugging is on.
        if (Debug() || (i % 25 == 0 && n >= 200))
            gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(i, n) + " GetRootDocuments - processing >" +
                                 ZynFileTools::GetFileName(listed) + "<");
        ZynEngineServices::UpdateTachometerFile();
        // The second pass looks the candidate up under this same form of the path; a different
        // spelling there would miss the entry made here.
        const std::string p = ZynSystemTools::GetUniquePath(listed);
        ZYNNXPart* part = ZynNXScanWrapper::OpenPart(p, mode);
        if (!part)
        {
            // The wrapper has named the reason already.
            const std::string text = "Cannot open existing file >" + p + "<";
            if (ZynNXPDMTools::CheckLoadFailureToleration(p))
                gRoxLumen.SevereWarning(text);
            else
                gRoxLumen.AbortWithCode(220, text);
            continue;
        }
        // The type entries are made before the FEM check, so a FEM part can still appear in
        // geometry or drawings. It is only kept from adding dependencies and, in the second pass,
        // from becoming a root.
        if (ZynNXPDMTools::IsTypeOf(p, kGeometryPart))
            geometry[p] = "1";
        if (ZynNXPDMTools::IsTypeOf(p, kDrawingPart))
            drawings[p] = "1";
        if (part->HasMarker(ZYN_NXOBJECT_MARKER_FEM, ZYN_NXOBJECT_MARKER_FILTERING_WITH))
        {
            gRoxLumen.InfoMessage(">" + p + "< is a FEM part, skipping");
            continue;
        }
        // Only assemblies are asked for their dependents. The part itself is left out of the
        // answer below, since an assembly entered as its own dependency could never qualify as a
        // root.
        if (!ZynNXPDMTools::IsTypeOf(p, kAssemblyPart) || dependencies.count(p))
            continue;
        // The query and the directory listing both give paths as the file system holds them (UTF-8): they
        // are compared as given, so that a product with a non-ASCII name is known as a dependency.
        for (const std::string& file :
             ZynNXPDMTools::GetDependentPrts(p, 1, 1, 1, 1, ZYN_NXPART_TYPE_ALL, 255, 0))
            if (file != p)
                dependencies[file] = "1";
    }
    for (const std::string& jt : jtFiles)
        geometry[jt] = "1";
    if (Debug())
    {
        ZynSTLTools::DumpMap(dependencies, "[ALLDEPS]", 1, "");
        ZynSTLTools::DumpMap(geometry, "[ALLGEOS]", 1, "");
    }
    ZynSystemTools::DumpTimeDiff(start, "Scanning directory for root documents: Phase I finished.");
    DumpLoadedParts("Loaded Parts (II)");

    std::list<std::string> roots;
    int k = 0;
    for (const std::string& listed : candidates)
    {
        const std::string p = ZynSystemTools::GetUniquePath(listed);
        ZYNNXPart* part = ZynNXScanWrapper::OpenPart(p, mode);
        if (!ZynNXPDMTools::IsTypeOf(p, kAssemblyPart))
            continue;
        ZynSystemTools::TrackMemoryUsage("After opening >" + ZynFileTools::GetFileName(p) + "<");
        // A part that could not be opened was already reported in the first pass, so it is passed
        // over here without a message.
        if (!part || !part->IsProduct() ||
            part->HasMarker(ZYN_NXOBJECT_MARKER_FEM, ZYN_NXOBJECT_MARKER_FILTERING_WITH))
            continue;
        // Counts only the products that got past the checks above. Their total is not known yet,
        // hence the -1 in place of a total in the counter tag.
        ++k;
        const std::string label = ZynStringTools::FillUp(ZynFileTools::GetFileNamePart(p), 30);
        if (dependencies.count(p))
            gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(k, -1) + " File " + label +
                                 " is not     a root document");
        else
        {
            gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(k, -1) + " File " + label +
                                 " qualifies as root document");
            roots.push_back(p);
            part->SetMarker(ZYN_NXOBJECT_MARKER_ROOT_PART);
        }
    }
    DumpLoadedParts("Loaded Parts (III)");
    return roots;
}

// Cheap preselection for large directories: a file is a candidate when it is no larger than the
// threshold and holds the text "Arrangements". The returned paths have already been through
// GetUniquePath. A match only makes a file a potential product; the caller still opens it and
// checks its type.
std::list<std::string> ZynNXScannerPDM::GetPotentialProducts(const std::string& dir)
{
    const std::list<std::string> candidates =
        ZynFolderTools::ScanDir(dir, "prt$", ZynFolderTools::SCAN_FILES, 0);
    // The option is cut off at 0 before the cast: -1 would otherwise turn into the largest
    // unsigned number and no file would be skipped. With the default, a file of exactly 5000000
    // bytes is still analysed and one of 5000001 is not.
    const auto threshold =
        static_cast<unsigned long long>(std::max(0, ZynOptionList::Int("RoxLumenAsmSizeThreshold", 5000000)));
    const int n = static_cast<int>(candidates.size());
    std::list<std::string> products;
    int i = 0;
    for (const std::string& listed : candidates)
    {
        ++i;
        const std::string p = ZynSystemTools::GetUniquePath(listed);
        const std::string name = ZynFileTools::GetFileName(p);
        if (Debug())
            gRoxLumen.DebugMessage("", "Processing " + name);
        const unsigned long long size = ZynFileTools::GetFileSize(p);
        if (i % 25 == 0)
            gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(i, n) + " Starting binary analysis for " +
                                 ZynStringTools::FillUp(">" + name + "<", 25) + "  " +
                                 ZynFileTools::GetFileSizeString(p));
        if (size > threshold)
        {
            if (Debug())
                gRoxLumen.DebugMessage("", "Skipping due to filesize threshold: " + name + " " +
                                               ZynFileTools::GetFileSizeString(p));
            continue;
        }
        ZynBinaryFile file;
        file.SetFileName(p);
        const bool product = file.ContainsString("Arrangements") != 0;
        file.Close();
        gRoxLumen.DebugMessage("", "Binary analysis gives IS_POTENTIAL_PRODUCT = " +
                                       std::string(product ? "TRUE " : "FALSE") + " for >" + name + "<");
        if (product)
            products.push_back(p);
    }
    return products;
}

// The two files are suppressed independently. Suppressing the orphan file also drops the orphan
// messages and the dump, because the method returns before the orphans are worked out.
void ZynNXScannerPDM::WriteInfoFiles(const std::list<std::string>& roots, const StringMap& dependencies,
                                     const StringMap& geometry)
{
    if (!Suppressed("DontWriteRootInfoFile"))
    {
        const std::string path = InfoFilePath("NXScannerRootProductFiles.txt");
        gRoxLumen.InfoMessage("Writing the root   file info to >" + path + "<");
        ZynFileTools::WriteLines(roots, path);
    }
    if (Suppressed("DontWriteOrphanInfoFile"))
        return;
    // Orphans are geometry entries that are not in dependencies: with geometry {a, b} and
    // dependencies {a}, only b is left.
    StringMap orphans;
    for (const auto& [key, value] : geometry)
        if (!dependencies.count(key))
            orphans[key] = value;
    const std::string path = InfoFilePath("NXScannerOrphanProductFiles.txt");
    gRoxLumen.InfoMessage("Writing the orphan file info to >" + path + "<");
    ZynFileTools::WriteLines(orphans, path);
    if (orphans.empty())
        return;
    gRoxLumen.Message(
        "Found 'orphan' GEO-PRTs/JTs which will not be integral part of the scanned assembly structure");
    // The option only decides about this message here; the orphan list and its file are the same
    // either way.
    if (ZynStringTools::Contains(ZynOptionList::Text("RoxLumenScanOrphans", "No"), "Geo"))
        gRoxLumen.Message("Still they will be added as 'NON-ASSIGNABLE FILE(s)");
    ZynSTLTools::DumpMap(orphans, "[ORPHAN GEO-PRTs/JTs]", 1, "");
}
