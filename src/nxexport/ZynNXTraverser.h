#pragma once
#include "ZYNNXComparator.h"
#include <map>
#include <string>

class ZYNNXComponent;

// Depth-first walk over the live NX components below one component. Each component is entered at most
// once per traverser; the callback runs for every entered component the comparator matches fully.
class ZynNXTraverser
{
public:
    using Callback = int (*)(ZYNNXComponent* component, int level);

    explicit ZynNXTraverser(ZYNNXComponent* start);
    ZynNXTraverser();
    ~ZynNXTraverser();
    ZynNXTraverser(const ZynNXTraverser&) = delete;
    ZynNXTraverser& operator=(const ZynNXTraverser&) = delete;

    void SetCallback(Callback callback) { mCallback = callback; }
    void SetStartComponent(ZYNNXComponent* component);
    void SetChildMode(int mode) { mChildMode = mode; }
    int GetChildMode() const { return mChildMode; }
    void SetMaxLevel(int level) { mMaxLevel = level; }
    ZYNNXComparator& GetComparator() { return mComparator; }
    void ApplyRightAsLocalEquivalent() { mComparator.ApplyRightAsLocalEquivalent(); }
    void SetCurrentComponent(ZYNNXComponent* component) { mCurrent = component; }
    ZYNNXComponent* GetCurrentComponent() const { return mCurrent; }
    int GetCount() const { return mCount; }
    void ClearVisited() { mVisited.clear(); }

    void Traverse();

    // Makes the next walk read the debug switch again; used only by tests.
    static void ResetDebugFlagForTests();

private:
    std::string Header(ZYNNXComponent* component, bool removed) const;
    void Log(const std::string& text) const;

    Callback mCallback = nullptr;
    std::map<ZYNNXComponent*, int> mVisited;
    ZYNNXComponent* mStart = nullptr;
    ZYNNXComponent* mCurrent = nullptr;
    int mChildMode = 0;
    int mLevel = -1;
    int mMaxLevel = 999999;
    int mCount = 0;
    ZYNNXComparator mComparator;
};
