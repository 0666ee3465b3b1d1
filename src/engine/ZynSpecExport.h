#pragma once
#include <string>
#include <vector>

class AsmLink;
class AsmNode;
class ZynCaxFile;
class ZynCatiaDoc;
class ZynMeshContainerList;
namespace SDAI_NSP
{
struct sdaid_stru;
}

// A colour record passed through to the STEP layer, which gives the fields their meaning.
struct COLOR
{
    float components[4];
};

// The export module types; only NX, TSL, PLMXML and STEP have a module.
using ZynExportType = int;
// The kind of structure file the TSL module writes: 0 none, 1 classic, 2 internal structure, 3 both.
using write_asm_file = int;
// Features asked about with SupportsFeature; no module supports any.
enum ZynExportFeatures : int
{
};

// Base of the export modules: what the run asks of the module chosen for its output format.
class ZynSpecExport
{
public:
    // Reads the assembly-map mode from option AsmMap.
    ZynSpecExport();
    ZynSpecExport(const ZynSpecExport&) = default;
    ZynSpecExport& operator=(const ZynSpecExport&) = default;
    // Releases only the output-file list; the files belong to the modules.
    virtual ~ZynSpecExport();

    virtual int GetType() = 0;
    // A copy of the name made legal for file names of the format.
    virtual std::string MakeLegalName(const std::string& name) = 0;
    // Writes the structure below the node into the opened output and closes it.
    virtual void SaveOutput(AsmNode* node) = 0;
    // Writes (saves) every output file of the run.
    virtual void WriteAllFiles() = 0;
    // Called once right after the module has been selected.
    virtual void Prepare() = 0;
    virtual void FinishFile();
    virtual int PerformDirectProcessing(std::string text);
    virtual void OutComment(std::string text);
    virtual void OutNodeEnd();
    virtual void OutDEF(std::string text);
    virtual void OutUSE(std::string text);
    virtual void OutSoFile(std::string text, std::string* fileName);
    virtual void OutIndexedFaceSet(std::vector<SDAI_NSP::sdaid_stru>* faces);
    virtual std::string GetDefLabel(const std::string& text);
    virtual void OutSeparator(const std::string& text);
    virtual void OutSeparatorEnd();
    virtual void OutSwitch(const std::string& text);
    virtual void OutDrawStyle(COLOR color);
    virtual void OutLabel(std::string text);
    virtual void OutComplexity();
    virtual void OutMaterial(COLOR color, bool flag);
    virtual void SetOutPrefix(const std::string& prefix);
    virtual int IsPrefixed();
    virtual void OutTransform(double* matrix, double scale, int flag, double* vector, double angle);
    virtual void OutAxisPlacement(const std::string& text, double* origin, double* axis,
                                  double* refDirection);
    virtual void OutPointSet(long count, int flag, double (*points)[3], const SDAI_NSP::sdaid_stru& instance);
    virtual void OutLineSet(long count, int flag, double (*points)[3]);
    virtual void OutCircle(long count, double* centre, double* axis, double* refDirection, double radius,
                           double start, double end);
    // Opens the output for the root node (may be null) and the file name; 0 means failure.
    virtual int OutOpen(AsmNode* root, const std::string& fileName) = 0;
    // Begins the output of one father-child link, before its child is walked.
    virtual void OutAddRefBegin(AsmLink* link) = 0;
    // Ends the output of that link, after its child was walked.
    virtual void OutAddRefEnd(AsmLink* link) = 0;
    virtual void OpenLayer(const std::string& name);
    virtual void CloseLayer();
    virtual void PushStructureNode(AsmNode* node, const char* name, int flag);
    virtual void PopStructureNode();
    virtual void OutStructure(AsmNode* node);
    virtual void AddToGroup(const std::string& name);
    virtual bool SupportsFeature(ZynExportFeatures feature);
    virtual std::string FindRealStorageName(void* object);
    virtual ZynCatiaDoc* FindPhysicalCatiaV5Doc(const std::string& name);
    virtual write_asm_file GetWriteAsmFile();
    virtual void SetWriteAsmFile(write_asm_file mode);
    // Run once after the conversion walk, while the output is open.
    virtual void PostProcessOpen();
    // The last module operation of a road (after WriteAllFiles on the main road).
    virtual void PostProcessClosed();

    void SetWriteToDisk(bool writeToDisk) { mWriteToDisk = writeToDisk; }
    void SetNotificationCallback(void (*callback)(int)) { mNotificationCallback = callback; }
    void SetMeshContainerList(const ZynMeshContainerList* meshes) { mMeshContainerList = meshes; }

    static std::string GetName(ZynExportType type);
    // Styling look-ups on the material records of the current STEP model.
    static std::string GetNameFromTag(long tag);
    static bool HasStyling(long tag);
    // Passes the tag's colour to OutMaterial when its record asks for styling.
    void EmitStyling(long tag);

    int GetAsmMapMode() const { return mAsmMapMode; }
    bool GetWriteToDisk() const { return mWriteToDisk; }

protected:
    // The output files a module opened (not owned).
    std::vector<ZynCaxFile*> mOutputFiles;
    int mAsmMapMode = 6;
    void (*mNotificationCallback)(int) = nullptr;
    bool mWriteToDisk = true;
    const ZynMeshContainerList* mMeshContainerList = nullptr;
};

// Empty bodies of the link operations, for modules that call them explicitly.
inline void ZynSpecExport::OutAddRefBegin(AsmLink*) {}
inline void ZynSpecExport::OutAddRefEnd(AsmLink*) {}
