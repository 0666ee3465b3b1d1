/*
 * Walks a component tree depth first by recursion and offers the matching components to a
 * callback. Traverse takes its component from mCurrent and not from a parameter, so that member is
 * set before the recursive call and put back afterwards. Visited map and hit count outlive a walk:
 * a second one skips what the first entered unless ClearVisited is called, and mCount goes on
 * adding up.
 */
#include "ZynNXTraverser.h"
#include "ZYNNXComponent.h"
#include "ZynEngineOptions.h"
#include "ZynNXObjectUtils.h"
#include "ZynRoxLumen.h"

namespace
{
const char* const kModule = "ZynNXTraverser::Traverse";

// -1 undecided; decided at the first walk of the process.
int gDebug = -1;

bool DebugOn()
{
    if (gDebug < 0)
        gDebug =
            ZynEngineOptions::TestSwitch("ZynNXTraverser") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}
} // namespace

ZynNXTraverser::ZynNXTraverser(ZYNNXComponent* start) : mStart(start), mCurrent(start) {}

ZynNXTraverser::ZynNXTraverser() = default;

ZynNXTraverser::~ZynNXTraverser()
{
    mVisited.clear();
}

void ZynNXTraverser::ResetDebugFlagForTests()
{
    gDebug = -1;
}

void ZynNXTraverser::SetStartComponent(ZYNNXComponent* component)
{
    mStart = component;
    mCurrent = component;
}

void ZynNXTraverser::Log(const std::string& text) const
{
    if (DebugOn())
        gRoxLumen.DebugMessage(kModule, text, "");
}

std::string ZynNXTraverser::Header(ZYNNXComponent* component, bool removed) const
{
    // A removed component is named by its tag, without asking for its object name.
    const std::string name =
        removed ? std::to_string(component->GetTag()) : ZynNXObjectUtils::GetShortObjectName(component);
    return "on level " + std::string(3 * (mLevel + 1), '_') + "[" + std::to_string(mLevel) + "] for [" +
           ZynNXObjectUtils::GetClassId(component) + "] >" + name + "<" +
           (mLevel == 0 ? " *************** " : "");
}

void ZynNXTraverser::Traverse()
{
    // mLevel starts at -1, so the start component is level 0 and its children are level 1; both
    // ways out lower it again.
    ++mLevel;
    if (mCallback == nullptr || mCurrent == nullptr)
    {
        const std::string text =
            "Internal error in " + std::string(kModule) + " on level " + std::to_string(mLevel);
        --mLevel;
        gRoxLumen.Abort(text);
        return;
    }
    ZYNNXComponent* component = mCurrent;
    const bool removed = component->WasRemoved() != 0;
    // The walk's texts are made only when its debug lines are shown.
    const bool debug = DebugOn();
    const std::string header = debug ? Header(component, removed) : std::string();
    if (debug)
        Log("Entering " + header);

    if (mVisited.count(component))
        Log("Exiting, already visited...");
    else if (removed)
        Log("Exiting, was removed...");
    else
    {
        // Entered before the descent, so that meeting the component again further down ends there
        // instead of recursing without end.
        mVisited[component] = mLevel;
        mComparator.SetRightMarkersObject(component);
        const bool matches = mComparator.IsFullMatch();
        if (debug)
            Log("pCurrent (" + std::to_string(component->GetTag()) + ") does " + (matches ? "    " : "not ") +
                "match the comparator");
        if (matches && mCallback(component, mLevel) != 0)
            ++mCount;

        // Children are visited whether or not their parent matched. With a maximum level of 0 the
        // walk stays on the start component.
        if (mLevel < mMaxLevel)
        {
            const int count = component->GetChildCount(mChildMode);
            for (int i = 0; i < count; ++i)
            {
                ZYNNXComponent* child = component->GetChild(mChildMode, i);
                if (child == nullptr)
                    continue;
                mCurrent = child;
                Traverse();
            }
        }
    }
    // The children have moved mCurrent; after the outermost call it names the component the walk
    // began with.
    mCurrent = component;
    if (debug)
        Log("Exiting  " + header);
    --mLevel;
}
