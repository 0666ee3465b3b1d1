#pragma once
#include "Obj.h"
#include "StyleRecord.h"
#include <cstdint>
#include <string>
#include <vector>

class ZynCDAModel;

// The presentation of a STEP model: the style object of a styled item (merged from its style
// assignments, kept per styled instance and handed down from shells, solids and sets to what they hold),
// or the wrapper of one style assignment. Also the writing of styled items with shared colour styles.
class P46Styitm : public Obj
{
public:
    P46Styitm(SDAI_NSP::sdaid_stru instance, bool styledItem);
    ~P46Styitm() override = default;

    static void Register();
    static Obj* CreateForStyleAssignment(SDAI_NSP::sdaid_stru instance);
    static Obj* CreateForStyledItem(SDAI_NSP::sdaid_stru instance);
    // Merged styles and the invisible flag of a styled item, neither registered nor handed down; owned by
    // the caller.
    static P46Styitm* CreateFromStyledItem(SDAI_NSP::sdaid_stru instance);

    // Takes each kind the other has and this one lacks; true while one of the three kinds is still lacking.
    bool MergeStyles(const P46Styitm& other);
    void GetStyleRecord(StyleRecord& out) const { out = mStyle; }
    const StyleRecord& GetStyleRecord() const { return mStyle; }
    bool HasSurfaceStyle() const { return (mStyle.kinds & StyleRecord::kSurface) != 0; }
    bool HasCurveStyle() const { return (mStyle.kinds & StyleRecord::kCurve) != 0; }
    bool HasPointStyle() const { return (mStyle.kinds & StyleRecord::kPoint) != 0; }
    void GetSurfaceColour(COLOR& out) const { out = mStyle.surfaceColour; }
    void GetCurveColour(COLOR& out) const { out = mStyle.curveColour; }
    void GetPointColour(COLOR& out) const { out = mStyle.pointColour; }
    int GetMarker() const { return mStyle.marker; }
    bool IsShared() const { return mShared != 0; }
    void SetShared(bool shared) { mShared = shared ? 1 : 0; }
    bool IsInvisible() const { return mInvisible != 0; }
    bool IsStyledItem() const { return mStyledItem != 0; }
    const std::string& GetLabel() const { return mLabel; }
    void Dump() const;

    // Questions about the style object of an instance of the current model.
    static bool HasColourStyle(SDAI_NSP::sdaid_stru instance, SDAI_NSP::sdaid_stru second);
    static int GetPointStyle(SDAI_NSP::sdaid_stru instance, COLOR& out);
    static void EmitStyles(SDAI_NSP::sdaid_stru instance, SDAI_NSP::sdaid_stru second);

    // Creates the style objects of every styled item of the model (leaves no current model), and drops
    // those of the current model.
    static void CreateStyleObjs(ZynCDAModel* model);
    static void ClearStyleObjs();
    // "item" of each styled item -> the styled item; a later one replaces an earlier one.
    static void BuildItemMap();
    static SDAI_NSP::sdaid_stru FindStyledItem(SDAI_NSP::sdaid_stru instance);

    // Colour of a colour instance; values out of [0, 1] are clamped.
    static void ReadColour(SDAI_NSP::sdaid_stru colour, COLOR& out);

    // --- writing
    // A new styled item of the item with a style assignment (by context when the flag is 1).
    static SDAI_NSP::sdaid_stru CreateStyledItem(const std::string& name, SDAI_NSP::sdaid_stru item,
                                                 const StyleRecord& style, int byContext);
    static std::uint32_t PackColour(const COLOR& colour);
    static void UnpackColour(std::uint32_t key, COLOR& out);
    // Sets the colour of one kind from 8-bit values; returns the new kinds.
    static int SetStyleColour(StyleRecord& style, int red, int green, int blue, int alpha, int kind);
    // Forgets the colour styles and the presentation representation of the previous model.
    static void ResetStyleCaches();

private:
    void ReadStyleAssignment(SDAI_NSP::sdaid_stru instance);
    void ReadSurfacePart(SDAI_NSP::sdaid_stru usage);
    void ReadPointPart(SDAI_NSP::sdaid_stru pointStyle);
    void HandDown(SDAI_NSP::sdaid_stru item);
    // Gives target this style object (replace: also when it has one); remembered for the clean-up.
    void Assign(SDAI_NSP::sdaid_stru target, bool replace);
    void AssignToFaces(SDAI_NSP::sdaid_stru shell);

    std::string mLabel;
    unsigned char mShared = 0;
    unsigned char mStyledItem = 0;
    StyleRecord mStyle;
    int mInvisible = 0;
    // Every instance whose style-object entry points here, so the clean-up leaves none behind.
    std::vector<SDAI_NSP::sdaid_stru> mAssignedTo;
};
