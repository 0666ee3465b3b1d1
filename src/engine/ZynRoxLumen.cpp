/*
 * Holds run-wide state in one global object: whether the update facility is active and in which
 * direction, the customer mode, the TSL version, the supplier and part number pairs, and the peak
 * memory use. The constructor settles the active state from a marker file, and IsActive later
 * starts the initialisation on demand. SetTslVersion has to run before GetTslVersion, which aborts
 * on an unset value.
 */
#include "ZynRoxLumen.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynStringTools.h"

// Constructed before the two static containers below, as objects of one source file are
// initialised in order of definition. The constructor must therefore not use them.
ZynRoxLumen gRoxLumen;

std::list<std::vector<std::string>> ZynRoxLumen::smCatProductPRPCs;
std::map<std::string, std::string> ZynRoxLumen::smTslFileOptMap;

namespace
{
// The marker that switches the update facility off for every run of this user.
const char* const kDeactivationMarker = "/tmp/deactivate_roxl";
} // namespace

ZynRoxLumen::ZynRoxLumen()
{
    // A marker in the shared temporary folder counts only when it is the running user's own file.
    if (!ZynFileTools::IsTrustedSettingsFile(kDeactivationMarker))
    {
        mActive = true;
        mReverse = false;
    }
}

ZynRoxLumen::~ZynRoxLumen() = default;

bool ZynRoxLumen::IsActive()
{
    if (mActive && mReverse)
        Abort("(RoxLumen facility active in both directions!)");
    // Initialisation waits for the first query that finds the facility active. mActive is read
    // again afterwards, so a change made by Init would reach the caller. IsReverse does not start
    // Init.
    if (mActive && !mInitialised)
        Init();
    return mActive;
}

bool ZynRoxLumen::IsReverse()
{
    if (mActive && mReverse)
        Abort("(RoxLumen facility active in both directions!)");
    return mReverse;
}

void ZynRoxLumen::SetCustMode(int mode)
{
    // Mode 0 counts as not set, so the first choice is silent, as is repeating the same mode. Any
    // other change warns but still takes effect, including a reset from 3 to 0.
    if (mCustMode != 0 && mCustMode != mode)
        SevereWarning("Resetting the customer mode form >" + GetCustModeName(mCustMode) + "< to " +
                      GetCustModeName(mode));
    mCustMode = mode;
}

std::string ZynRoxLumen::GetCustModeName(int mode)
{
    switch (mode)
    {
    case 1:
        return "Velmora";
    case 2:
        return "Vantor";
    case 3:
        return "Smarteam";
    case 4:
        return "Brimsdale";
    case 5:
        return "KOR/TC";
    case 6:
        return "Orsk";
    case 8:
        return "Lumo";
    default:
        return "<Undefined Customer>";
    }
}

void ZynRoxLumen::SetTslVersion(std::string version)
{
    // The first match decides. An empty text gives 480, and a text without "Tessal" gives 450
    // whatever number it holds. "Tessal 4.7.2" gives 470, while "Tessal 5.0" matches no listed
    // number and falls to 460.
    if (version.empty())
        mTslVersion = 480;
    else if (!ZynStringTools::Contains(version, "Tessal"))
        mTslVersion = 450;
    else if (ZynStringTools::Contains(version, "4.4.1"))
        mTslVersion = 441;
    else if (ZynStringTools::Contains(version, "4.5"))
        mTslVersion = 450;
    else if (ZynStringTools::Contains(version, "4.6"))
        mTslVersion = 460;
    else if (ZynStringTools::Contains(version, "4.7"))
        mTslVersion = 470;
    else
        mTslVersion = 460;
}

int ZynRoxLumen::GetTslVersion()
{
    // -1 marks a version not yet set; SetTslVersion replaces it on each of its branches.
    if (mTslVersion == -1)
        Abort("Reading unitialized value -1 for Tessal Version !");
    return mTslVersion;
}

std::string ZynRoxLumen::GetMappedOptionName(const std::string& name) const
{
    auto it = smTslFileOptMap.find(name);
    // A name without a mapping comes back unchanged, so callers can pass any option name.
    return it == smTslFileOptMap.end() ? name : it->second;
}

void ZynRoxLumen::AddSupplierNumberMapping(const std::string& supplierNumber, const std::string& partNumber)
{
    // Keeps the two maps exact mirrors, one to one, with the first pair winning. After A is paired
    // with P1, both B with P1 and A with P2 are ignored.
    if (mSupplierToPartNumber.count(supplierNumber) || !GetSupplierNumberForPartNumber(partNumber).empty())
        return;
    mSupplierToPartNumber[supplierNumber] = partNumber;
    mPartToSupplierNumber[partNumber] = supplierNumber;
}

std::string ZynRoxLumen::GetSupplierNumberForPartNumber(const std::string& partNumber) const
{
    auto it = mPartToSupplierNumber.find(partNumber);
    // An empty string means that no supplier number is known; AddSupplierNumberMapping relies on
    // this for its duplicate test.
    return it == mPartToSupplierNumber.end() ? std::string() : it->second;
}

void ZynRoxLumen::RecordMemoryUsage(long long kiloBytes, int)
{
    // Only a new peak is stored, and only while the switch is on; the second parameter is ignored.
    if (ZynEngineOptions::TestSwitch("DoTaskLogging") && kiloBytes > mMaxMemoryUsage)
        mMaxMemoryUsage = kiloBytes;
}

long long ZynRoxLumen::GetMaxMemoryUsage() const
{
    // The switch is tested again here, so -1 is returned while it is off, even if a peak was
    // recorded earlier.
    return ZynEngineOptions::TestSwitch("DoTaskLogging") ? mMaxMemoryUsage : -1;
}
