/*
 * Lets options of different types be read, set, switched and locked through one text interface. A
 * kind implements SetValue, which parses the text into its typed value, and the base keeps the
 * text, the saved text and the flags. Callers that need the typed value go to the kind itself.
 */
#pragma once
#include <cstdint>
#include <string>

// One named, typed setting of the run. The kinds derive from it.
class ZynOption
{
public:
    enum Kind
    {
        KIND_B = 1,
        KIND_E = 2,
        KIND_I = 3,
        KIND_MS = 4,
        KIND_R = 5,
        KIND_S = 6,
        KIND_C = 7
    };
    enum State
    {
        STATE_DEFAULT = 1,
        STATE_SET = 2,
        STATE_SWITCHED = 3,
        STATE_SET_AND_SWITCHED = 4
    };

    virtual ~ZynOption();
    virtual void Print();
    virtual std::string GetName() { return mName; }
    virtual std::string GetShortName() { return mShortName; }
    virtual std::string GetDescription() { return mDescription; }
    virtual std::string GetValueString() { return mValueText; }
    virtual std::string GetSavedValueString() { return mSavedValueText; }
    virtual std::string GetValueHint() { return ""; }
    virtual bool IsOptional() { return mOptional; }
    virtual bool IsListed() { return mListed; }
    virtual bool IsSpecified() { return mSpecified; }
    virtual int GetState() { return mState; }
    virtual bool SetValueAndSaved(const std::string& text);
    // False means the text was refused; SwitchValue and SetValueAndSaved rely on it to leave their
    // own fields alone.
    virtual bool SetValue(const std::string& text) = 0;
    virtual bool SwitchValue(const std::string& text);
    virtual void SwitchBack();
    virtual uint32_t GetMask() { return mMask; }
    virtual int GetGroup() { return mGroup; }
    virtual int GetPosition() { return mPosition; }
    virtual void Lock() { mLocked = 1; }
    virtual void Unlock() { mLocked = 0; }
    virtual bool IsLocked() { return mLocked != 0; }

    int GetKind() const { return mKind; }
    void ResetSpecified();

protected:
    // Leaves both value texts empty, so the constructor of a kind has to fill them.
    ZynOption(const std::string& name, const std::string& shortName, const std::string& description,
              bool optional, bool listed, uint32_t mask, int kind, int group, int position);

    // Hands the current value text to the NX wrapper's option manager.
    void Mirror();
    // Logs the refused change of a locked option; SetValue then reports true.
    void LogLockedChange(const std::string& text, bool withValues);

    std::string mName;
    std::string mShortName;
    std::string mDescription;
    bool mOptional;
    bool mListed;
    bool mSpecified = false;
    int mState = STATE_DEFAULT;
    uint32_t mMask;
    std::string mValueText;
    // SwitchBack passes it to SetValue, so it has to be a text the kind accepts.
    std::string mSavedValueText;
    int mKind;
    int mSwitched = 0;
    int mLocked = 0;
    int mGroup;
    int mPosition;
};
