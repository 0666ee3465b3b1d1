#pragma once
#include <string>

class AsmNode;
class AsmStruct;

// What the roots, drawing and clean-up passes ask of subsystems above them: the TSL sub-mode of master-data
// synchronisation, the effective OBIDs of the TSL file, the NX meta data of standalone drawings and the STEP
// master-structure reader. Each registers at start-up; unregistered, the sub-mode answers 0 and the
// operations that cannot be done without their service end the run with a clear error.
class AsmPrepAccess
{
public:
    virtual int GetTslSubMode() = 0;
    virtual int IsActiveAndSelected(AsmNode* node) = 0;
    // Opens the drawing file as an NX drawing, sets the node's part meta data and saves it: 1 when it
    // opened, 0 when it did not.
    virtual int AddMetaDataToDrawing(AsmNode* node, const std::string& path) = 0;
    // Expands a node that refers to an external STEP file in place (a single part only gets its
    // is-external-imported flag).
    virtual void ExpandExternalStepNode(AsmStruct* main, AsmNode* node) = 0;

    // nullptr unregisters.
    static void Register(AsmPrepAccess* access);
    static AsmPrepAccess* Get();

    // The answers with their "none" forms.
    static int TslSubMode();
    static int ActiveAndSelected(AsmNode* node);
    static int MetaDataToDrawing(AsmNode* node, const std::string& path);
    static void ExpandStepNode(AsmStruct* main, AsmNode* node);

protected:
    ~AsmPrepAccess() = default;
};
