#pragma once

// The roads of a run that the check and repair operations carry as a whole: the JT wrapping of the input
// folder, the update of meta and master data, and the product-creation child run. Their subsystem sits above
// the engine and registers them at start-up; unregistered, the road ends the run with
// "... is not available in this build".
class ZynRepairRoadAccess
{
public:
    // Turns every JT file of the input folder into an NX wrapper part.
    virtual void WrapperizeAll() = 0;
    // Updates meta and master data of all NX parts of the main structure and saves them.
    virtual void UpdateAllMetaAndMasterData() = 0;
    // In the product-creation child run: creates the product files of its list file.
    virtual void ProductCreation() = 0;

    // Null takes the registration back.
    static void Register(ZynRepairRoadAccess* access);
    // The registered roads, or the ending that says they are not available.
    static ZynRepairRoadAccess& Get();

protected:
    ~ZynRepairRoadAccess() = default;
};
