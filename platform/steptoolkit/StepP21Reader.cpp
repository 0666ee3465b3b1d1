/*
 * Scans the text of an ISO 10303-21 file by recursive descent and fills a StepModel, then turns
 * instance numbers into model keys in a second step. The parameters of the current record gather
 * on a value stack; finished lists move from there into the model's pools, and a finished record's
 * values are appended to the model's attributes. References stay Dangling during the scan because
 * they may point forward to instances not read yet. Scanning errors are thrown as ScanError and
 * leave Run as a code; Read sets the schema name and calls Changed only when that code is SC_OK.
 */
#include "StepP21Reader.h"

#include "StepStrings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace
{
// Carries a scanner code from any nesting depth straight to Run, so the parsing methods need no
// error returns.
struct ScanError
{
    int code;
};

// One keyword with its parameters as a slice of the value stack. A simple instance gives one of
// these, a complex instance one for each partial record.
struct PendingRecord
{
    std::string_view keyword;
    std::size_t first; // first value on the value stack
    std::size_t count;
};

// Keeps views into the text, also as keys of its caches, so the text must outlive the scanner. An
// object reads one file: position, caches and counters are not reset.
class Scanner
{
public:
    Scanner(std::string_view text, StepModel& model) : mText(text), mModel(model) {}

    int Run()
    {
        try
        {
            ReadFile();
            return ResolveReferences();
        }
        catch (const ScanError& error)
        {
            return error.code;
        }
        catch (const std::length_error&)
        {
            // More text than the model can point to: the file is refused, not read with wrong values.
            return SC_CDA_PROBLEM;
        }
    }

private:
    [[noreturn]] static void Fail(int code) { throw ScanError{code}; }

    bool AtEnd() const { return mPos >= mText.size(); }

    // Applies outside strings and binaries; Quoted has its own rule, which lets bytes from 127 up
    // through.
    static bool IsIllegal(unsigned char c)
    {
        return (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c >= 127;
    }

    void SkipSpace()
    {
        while (mPos < mText.size())
        {
            unsigned char c = static_cast<unsigned char>(mText[mPos]);
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v')
                ++mPos;
            else if (c == '/' && mPos + 1 < mText.size() && mText[mPos + 1] == '*')
            {
                // The search starts after the two opening characters, so a slash right behind the
                // opening star does not close the comment. Comments do not nest: the first closing
                // pair ends them.
                std::size_t end = mText.find("*/", mPos + 2);
                if (end == std::string_view::npos)
                    Fail(SC_SYNTAX_ERROR);
                mPos = end + 2;
            }
            else
                return;
        }
    }

    // Leaves mPos on the character it returns, so callers consume it with ++mPos. The end of the
    // text is an error here, which makes a truncated file fail in whichever method asks for the
    // next character.
    char Peek()
    {
        SkipSpace();
        if (AtEnd())
            Fail(SC_SYNTAX_ERROR);
        unsigned char c = static_cast<unsigned char>(mText[mPos]);
        if (IsIllegal(c))
            Fail(SC_ILLEGAL_CHARACTER);
        return static_cast<char>(c);
    }

    void Expect(char c)
    {
        if (Peek() != c)
            Fail(SC_SYNTAX_ERROR);
        ++mPos;
    }

    // The minus sign belongs to the set so that ISO-10303-21 and END-ISO-10303-21 scan as one
    // keyword. Enumeration items use the same set.
    static bool IsKeywordChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    }

    // The view keeps the file's spelling; names that go into the model pass through
    // StepStrings::Upper first. The exclamation mark, which marks user-defined entities, is
    // accepted only as the first character.
    std::string_view Keyword()
    {
        char c = Peek();
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '!'))
            Fail(SC_SYNTAX_ERROR);
        std::size_t start = mPos++;
        while (mPos < mText.size() && IsKeywordChar(mText[mPos]))
            ++mPos;
        return mText.substr(start, mPos - start);
    }

    // The comparison is exact, so section words in lower case are refused.
    void ExpectKeyword(std::string_view word)
    {
        if (Keyword() != word)
            Fail(SC_SYNTAX_ERROR);
    }

    // The digits must follow the '#' directly: "#12" gives 12, "# 12" fails. A number that does
    // not fit 64 bits is an error from from_chars, so nothing wraps around.
    std::uint64_t InstanceNumber()
    {
        Expect('#');
        std::size_t start = mPos;
        std::uint64_t number = 0;
        auto [end, error] = std::from_chars(mText.data() + mPos, mText.data() + mText.size(), number);
        if (error != std::errc() || end == mText.data() + start || mText[start] == '-' || mText[start] == '+')
            Fail(SC_SYNTAX_ERROR);
        mPos = static_cast<std::size_t>(end - mText.data());
        return number;
    }

    // The raw content of a string or binary, quotes excluded.
    std::string_view Quoted(char quote)
    {
        // On entry mPos is still on the opening quote.
        std::size_t start = ++mPos;
        while (true)
        {
            std::size_t end = mText.find(quote, mPos);
            if (end == std::string_view::npos)
                Fail(SC_SYNTAX_ERROR); // an unterminated string runs to the end of the file
            for (std::size_t i = mPos; i < end; ++i)
            {
                unsigned char c = static_cast<unsigned char>(mText[i]);
                if (c < 32 && c != '\n' && c != '\r' && c != '\t')
                    Fail(SC_ILLEGAL_CHARACTER);
            }
            // Two apostrophes in a row stand for one inside a string, so the search goes on:
            // 'it''s' yields the raw text it''s with both still in it. A binary ends at its next
            // quote.
            if (quote == '\'' && end + 1 < mText.size() && mText[end + 1] == '\'')
            {
                mPos = end + 2;
                continue;
            }
            mPos = end + 1;
            return mText.substr(start, end - start);
        }
    }

    // Most strings hold printable ASCII without quotes, backslashes or line breaks: kept as they are.
    static bool IsPlain(std::string_view raw)
    {
        // Bytes from 128 up fail this test whether char is signed or not: they are either negative
        // or too large.
        return std::all_of(raw.begin(), raw.end(),
                           [](char c) { return c >= 32 && c < 127 && c != '\\' && c != '\''; });
    }

    // The spelling decides the kind: "5" is Integer, "5." and "5E0" are Real. An integer too large
    // for 64 bits falls through to the second conversion, so 99999999999999999999 becomes the Real
    // 1E20. The loop only collects characters that can occur in a number; text such as "1.2.3" is
    // refused later because from_chars stops before its end.
    StepValue Number()
    {
        std::size_t start = mPos;
        if (mText[mPos] == '+' || mText[mPos] == '-')
            ++mPos;
        bool real = false;
        while (mPos < mText.size())
        {
            char c = mText[mPos];
            if (c >= '0' && c <= '9')
                ++mPos;
            else if (c == '.' || c == 'E' || c == 'e')
            {
                real = true;
                ++mPos;
                if ((c == 'E' || c == 'e') && mPos < mText.size() &&
                    (mText[mPos] == '+' || mText[mPos] == '-'))
                    ++mPos;
            }
            else
                break;
        }
        // from_chars accepts a leading minus but no plus, so a plus is left out of the range.
        std::size_t from = start + (mText[start] == '+' ? 1 : 0);
        const char* first = mText.data() + from;
        const char* last = mText.data() + mPos;
        StepValue value;
        if (!real)
        {
            std::int64_t integer = 0;
            auto [end, error] = std::from_chars(first, last, integer);
            if (error == std::errc() && end == last)
            {
                value.kind = StepValueKind::Integer;
                value.integer = integer;
                return value;
            }
        }
        double number = 0;
        auto [end, error] = std::from_chars(first, last, number);
        if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
            Fail(SC_SYNTAX_ERROR);
        value.kind = StepValueKind::Real;
        value.real = number;
        return value;
    }

    // One parameter onto the value stack. aggregate: the kind of a list that starts here.
    void Parameter(int depth, StepAggrKind aggregate)
    {
        // depth is 0 for a record's own parameter and grows by one inside each list or typed
        // value. This check bounds the recursion through List and Typed, so deep nesting gives a
        // code instead of exhausting the call stack.
        if (depth > StepP21Reader::kMaxDepth)
            Fail(SC_SYNTAX_ERROR);
        char c = Peek();
        StepValue value;
        switch (c)
        {
        case '$':
            ++mPos;
            break;
        case '*':
            ++mPos;
            value.kind = StepValueKind::Derived;
            break;
        case '#':
            value.kind = StepValueKind::Dangling; // resolved once every instance is known
            value.number = InstanceNumber();
            ++mReferences;
            break;
        case '\'':
        {
            std::string_view raw = Quoted('\'');
            value = StepValue(StepValueKind::String,
                              IsPlain(raw) ? mModel.AddText(raw) : mModel.AddText(StepStrings::Decode(raw)));
            break;
        }
        case '"':
        {
            std::string_view raw = Quoted('"');
            // The first character must be 0 to 3 and the others hexadecimal digits: "0FF" passes,
            // "4FF" and an empty binary do not. The digits are stored as written.
            if (raw.empty() || raw[0] < '0' || raw[0] > '3' ||
                !std::all_of(raw.begin() + 1, raw.end(),
                             [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); }))
                Fail(SC_SYNTAX_ERROR);
            value = StepValue(StepValueKind::Binary, mModel.AddText(raw));
            break;
        }
        case '.':
        {
            // No space may stand between the dots, and an item without characters is refused. The
            // dots are dropped and the item is stored in upper case: .t. becomes T.
            std::size_t start = ++mPos;
            while (mPos < mText.size() && IsKeywordChar(mText[mPos]))
                ++mPos;
            if (mPos >= mText.size() || mText[mPos] != '.' || mPos == start)
                Fail(SC_SYNTAX_ERROR);
            std::string item = StepStrings::Upper(mText.substr(start, mPos - start));
            ++mPos;
            value = StepValue(StepValueKind::Enum, mModel.AddText(item));
            break;
        }
        case '(':
            value.kind = StepValueKind::List;
            value.list = List(depth, aggregate);
            break;
        default:
            if (c == '+' || c == '-' || (c >= '0' && c <= '9'))
                value = Number();
            else
                value = Typed(depth);
        }
        mStack.push_back(value);
    }

    // Members collect above mark, where the caller's values end, and are cut off once the model
    // has them. For "((1,2),3)" as a first parameter, the inner list stores 1 and 2 and the stack
    // shrinks to 0; then the inner List value and 3 are pushed, and the outer list stores those
    // two. Storing only after the last member keeps each list's members together although nested
    // lists are stored in between.
    std::size_t List(int depth, StepAggrKind aggregate)
    {
        Expect('(');
        std::size_t mark = mStack.size();
        if (Peek() != ')')
        {
            while (true)
            {
                Parameter(depth + 1, StepAggrKind::List);
                char c = Peek();
                ++mPos;
                if (c == ')')
                    break;
                if (c != ',')
                    Fail(SC_SYNTAX_ERROR);
            }
        }
        else
            ++mPos;
        // None comes from Typed and is stored as List. Nested lists are passed List as well, so
        // only the outermost list of an attribute gets its kind from the schema.
        const std::size_t list =
            mModel.AddList(aggregate == StepAggrKind::None ? StepAggrKind::List : aggregate);
        mModel.Members(list).assign(mStack.data() + mark, mStack.data() + mStack.size());
        mStack.resize(mark);
        return list;
    }

    StepValue Typed(int depth)
    {
        std::string_view keyword = Keyword();
        std::string name = StepStrings::Upper(keyword);
        Expect('(');
        Parameter(depth + 1, StepAggrKind::None);
        Expect(')');
        // Parameter has pushed the inner value; it is taken off again because it belongs to the
        // typed value. The caller pushes the result, so each parameter adds exactly one value to
        // the stack.
        const StepValue inner = mStack.back();
        mStack.pop_back();
        const std::uint32_t typeName = mModel.InternTypeName(name);
        if (typeName == 0)
            Fail(SC_SYNTAX_ERROR); // more distinct type names than a value can number
        return mModel.AddTyped(typeName, inner);
    }

    // The parameters of one record onto the value stack; answers their count.
    std::size_t Parameters(const StepEntityDef* def, bool complex)
    {
        Expect('(');
        std::size_t count = 0;
        if (Peek() == ')')
        {
            ++mPos;
            return 0;
        }
        while (true)
        {
            StepAggrKind aggregate = StepAggrKind::List;
            if (def)
            {
                // A partial record of a complex instance lists only the attributes its entity
                // declares itself, a simple record the inherited ones too, so the two cases index
                // different lists. Values beyond the schema's attributes are still read, with
                // lists as plain List.
                const auto& attrs = complex ? def->own.size() : def->all.size();
                if (count < attrs)
                    aggregate = complex ? def->own[count].aggregate : def->all[count]->aggregate;
            }
            Parameter(0, aggregate);
            ++count;
            char c = Peek();
            ++mPos;
            if (c == ')')
                return count;
            if (c != ',')
                Fail(SC_SYNTAX_ERROR);
        }
    }

    // Unknown keywords are cached as null too, so the schema is asked once for each spelling.
    // Callers must cope with a null definition.
    const StepEntityDef* Lookup(std::string_view keyword)
    {
        auto it = mKeywords.find(keyword);
        if (it != mKeywords.end())
            return it->second;
        const StepEntityDef* def = StepSchema::Get().Find(keyword);
        mKeywords.emplace(keyword, def);
        return def;
    }

    // One instance's records; the record type and values go into the model.
    void Instance(std::uint64_t number, bool headerSection)
    {
        // This also drops what the parameters of a DATA section left on the stack.
        mStack.clear();
        mRecords.clear();
        bool complex = false;
        if (!headerSection && Peek() == '(')
        {
            complex = true;
            ++mPos;
            while (Peek() != ')')
            {
                std::string_view keyword = Keyword();
                const std::size_t first = mStack.size();
                const std::size_t count = Parameters(Lookup(keyword), true);
                mRecords.push_back({keyword, first, count});
            }
            ++mPos;
            if (mRecords.empty())
                Fail(SC_SYNTAX_ERROR);
        }
        else
        {
            std::string_view keyword = Keyword();
            const StepEntityDef* def = headerSection ? nullptr : Lookup(keyword);
            const std::size_t count = Parameters(def, false);
            mRecords.push_back({keyword, 0, count});
        }
        Expect(';');

        // Must run before the stack is copied into the model: for a complex instance it reorders
        // mStack to match the type.
        std::uint32_t type = RecordType(complex, headerSection);
        StepInstance instance;
        // A key is the instance's position plus one, so it is worked out before the push: the
        // first instance gets 1, and 0 stays free to mean none. Header records get neither key nor
        // number.
        if (!headerSection)
            mModel.SetNumber(instance, static_cast<CD_Key>(mModel.instances.size() + 1), number);
        instance.type = type;
        // The instance's values are the run of attributes that starts here; its type tells how
        // many there are.
        instance.first = mModel.attrs.size();
        mModel.attrs.insert(mModel.attrs.end(), mStack.begin(), mStack.end());
        if (headerSection)
            mModel.header.push_back(instance);
        else
        {
            mModel.instances.push_back(instance);
            mModel.maxNumber = std::max(mModel.maxNumber, number);
        }
    }

    std::uint32_t RecordType(bool complex, bool headerSection)
    {
        if (!complex)
        {
            const PendingRecord& record = mRecords[0];
            // The count is part of the key because one keyword may come with different numbers of
            // parameters, and each needs its own type. Header records bypass the cache, since
            // their part carries no schema definition.
            auto cacheKey = std::make_pair(record.keyword, record.count);
            auto it = mSimpleTypes.find(cacheKey);
            if (it != mSimpleTypes.end() && !headerSection)
                return it->second;
            StepPart part{headerSection ? nullptr : Lookup(record.keyword),
                          StepStrings::Upper(record.keyword), record.count};
            std::uint32_t type = mModel.InternType({part}, false);
            if (!headerSection)
                mSimpleTypes.emplace(cacheKey, type);
            return type;
        }
        // Partial records are stored in alphabetical order whatever order the file gave them in; a file
        // repeats a few complex shapes many times, so each shape is sorted once.
        mComplexKey.clear();
        // Builds a key such as "B:1 A:2 ". Keywords hold neither colon nor space, so different
        // sequences cannot share a key. The file's order stays in the key because the reordering
        // below depends on it.
        for (const PendingRecord& record : mRecords)
        {
            char count[16];
            const auto written = std::to_chars(count, count + sizeof count, record.count);
            mComplexKey.append(record.keyword).append(1, ':').append(count, written.ptr).append(1, ' ');
        }
        auto known = mComplexTypes.find(mComplexKey);
        if (known == mComplexTypes.end())
            known = mComplexTypes.emplace(mComplexKey, NewComplexShape()).first;
        mSorted.clear();
        // For (B(1)A(2,3)) the records are B with one value at 0 and A with two at 1. The order is
        // {1, 0}, so mSorted becomes 2, 3, 1.
        for (std::size_t i : known->second.order)
        {
            const PendingRecord& record = mRecords[i];
            mSorted.insert(mSorted.end(), mStack.begin() + record.first,
                           mStack.begin() + record.first + record.count);
        }
        mStack.swap(mSorted);
        return known->second.type;
    }

    struct ComplexShape
    {
        std::uint32_t type;
        std::vector<std::size_t> order; // record positions in the order the type holds them
    };

    ComplexShape NewComplexShape()
    {
        std::vector<std::pair<std::string, std::size_t>> order;
        for (std::size_t i = 0; i < mRecords.size(); ++i)
            order.emplace_back(StepStrings::Upper(mRecords[i].keyword), i);
        // The position is the second sort key, so records with equal names keep the file's order.
        std::sort(order.begin(), order.end());
        std::vector<StepPart> parts;
        ComplexShape shape;
        for (const auto& [name, i] : order)
        {
            parts.push_back({Lookup(mRecords[i].keyword), name, mRecords[i].count});
            shape.order.push_back(i);
        }
        shape.type = mModel.InternType(parts, true);
        return shape;
    }

    void HeaderSection()
    {
        ExpectKeyword("HEADER");
        Expect(';');
        while (true)
        {
            // Instance reads the keyword itself, so the position goes back when the word was not
            // ENDSEC.
            std::size_t save = mPos;
            if (Keyword() == "ENDSEC")
                break;
            mPos = save;
            Instance(0, true);
        }
        Expect(';');
    }

    void DataSection()
    {
        if (Peek() == '(')
        {
            // Parameters of the section (ISO 10303-21 edition 3) are not kept.
            mStack.clear();
            Parameters(nullptr, false);
        }
        Expect(';');
        while (Peek() == '#')
        {
            std::uint64_t number = InstanceNumber();
            Expect('=');
            Instance(number, false);
        }
        ExpectKeyword("ENDSEC");
        Expect(';');
    }

    // Any number of DATA sections may follow the header. They share one numbering, so a number may
    // be defined only once in the whole file. Text after the closing END-ISO-10303-21 and its
    // semicolon is not looked at.
    void ReadFile()
    {
        ExpectKeyword("ISO-10303-21");
        Expect(';');
        HeaderSection();
        while (true)
        {
            std::string_view keyword = Keyword();
            if (keyword == "END-ISO-10303-21")
                break;
            if (keyword != "DATA")
                Fail(SC_SYNTAX_ERROR);
            DataSection();
        }
        Expect(';');
    }

    // Only the table that useDense selects is filled. A number that is not found keeps its kind
    // and value, so the writer can put the same "#12" out again.
    void Resolve(StepValue& value, const std::vector<CD_Key>& dense, bool useDense,
                 const std::vector<std::pair<std::uint64_t, CD_Key>>& sorted)
    {
        if (value.kind != StepValueKind::Dangling)
            return;
        CD_Key key = 0;
        const std::uint64_t number = value.number;
        if (useDense)
            key = number < dense.size() ? dense[number] : 0;
        else
        {
            // Key 0 sorts before the real keys, which start at 1, so the search lands on the entry
            // for this number if there is one.
            auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(number, CD_Key{0}));
            if (it != sorted.end() && it->first == number)
                key = it->second;
        }
        if (key == 0)
        {
            ++mDangling;
            return;
        }
        value.kind = StepValueKind::Ref;
        value.ref = key;
    }

    // Rewrites the Dangling values in the three pools that hold values. Up to 16 unresolved
    // references are accepted whatever their share; beyond that, more than a tenth is refused: 17
    // of 170 pass, 17 of 169 do not.
    int ResolveReferences()
    {
        const auto& instances = mModel.instances;
        // A table indexed by number gives direct lookup but is as long as the largest number. With
        // 1000 instances it is used up to number 12096; a few instances with one huge number take
        // the sorted pairs instead, so memory stays in proportion to the instances.
        bool useDense = mModel.maxNumber <= 8 * static_cast<std::uint64_t>(instances.size()) + 4096;
        std::vector<CD_Key> dense;
        std::vector<std::pair<std::uint64_t, CD_Key>> sorted;
        if (useDense)
        {
            // One entry more than maxNumber makes that number itself a valid index. An entry of 0
            // means that the number is not defined.
            dense.assign(static_cast<std::size_t>(mModel.maxNumber) + 1, 0);
            for (std::size_t i = 0; i < instances.size(); ++i)
            {
                const std::uint64_t number = mModel.NumberOf(instances[i]);
                if (dense[number] != 0)
                    return SC_SYNTAX_ERROR; // one number defined twice
                dense[number] = static_cast<CD_Key>(i + 1);
            }
        }
        else
        {
            for (std::size_t i = 0; i < instances.size(); ++i)
                sorted.emplace_back(mModel.NumberOf(instances[i]), static_cast<CD_Key>(i + 1));
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t i = 1; i < sorted.size(); ++i)
                if (sorted[i].first == sorted[i - 1].first)
                    return SC_SYNTAX_ERROR;
        }
        for (StepValue& value : mModel.attrs)
            Resolve(value, dense, useDense, sorted);
        for (StepValue& value : mModel.members)
            Resolve(value, dense, useDense, sorted);
        for (StepTyped& typed : mModel.typed)
            Resolve(typed.value, dense, useDense, sorted);
        // A few references to instances the file never defined are kept; many mean a broken file.
        if (mDangling > 16 && mDangling * 10 > mReferences)
            return SC_TOO_MANY_UNKNOWN;
        return SC_OK;
    }

    // The standard library has no hash for pairs.
    struct PairHash
    {
        std::size_t operator()(const std::pair<std::string_view, std::size_t>& key) const
        {
            return std::hash<std::string_view>()(key.first) * 31 + key.second;
        }
    };

    std::string_view mText;
    StepModel& mModel;
    std::size_t mPos = 0;
    // Values of the current record, with the members of unfinished lists on top. Clearing keeps
    // the capacity, so later instances rarely allocate.
    std::vector<StepValue> mStack;
    std::vector<PendingRecord> mRecords;
    std::unordered_map<std::string_view, const StepEntityDef*> mKeywords;
    // Record types by keyword and attribute count.
    std::unordered_map<std::pair<std::string_view, std::size_t>, std::uint32_t, PairHash> mSimpleTypes;
    std::unordered_map<std::string, ComplexShape> mComplexTypes;
    std::string mComplexKey;
    std::vector<StepValue> mSorted;
    // Counts the references read, mDangling those left unresolved; ResolveReferences compares the
    // two.
    std::uint64_t mReferences = 0;
    std::uint64_t mDangling = 0;
};
} // namespace

// The model is filled in place, so after a failing code it holds whatever was read before the
// error.
int StepP21Reader::Read(std::string_view text, StepModel& model)
{
    // Room for what a file of this size usually holds, so the pools grow without copying.
    model.instances.reserve(text.size() / 48 + 16);
    model.attrs.reserve(text.size() / 12 + 64);
    model.lists.reserve(text.size() / 160 + 16);
    model.members.reserve(text.size() / 24 + 64);
    model.texts.reserve(text.size() / 8 + 64);
    Scanner scanner(text, model);
    int code = scanner.Run();
    if (code == SC_OK)
    {
        // The schema is the first identifier of FILE_SCHEMA.
        for (const StepInstance& header : model.header)
        {
            const StepRecordType& type = model.TypeOf(header);
            // FILE_SCHEMA(('X')) has a List as its first attribute, whose first member is the
            // String X. Records of another shape are passed over and leave model.schema as it was.
            if (type.parts[0].name != "FILE_SCHEMA" || type.attrCount == 0)
                continue;
            const StepValue& names = model.attrs[header.first];
            if (names.kind != StepValueKind::List)
                continue;
            const StepMembers identifiers = model.Members(names.list);
            if (!identifiers.empty() && identifiers[0].kind == StepValueKind::String)
                model.schema = std::string(model.Text(identifiers[0]));
        }
        model.Changed();
    }
    return code;
}
