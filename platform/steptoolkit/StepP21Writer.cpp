/*
 * Formats a StepModel as ISO 10303-21 text and puts it in place of the target file. Write lets a
 * Formatter fill a temporary file next to the target and renames it only after formatting,
 * flushing and closing have succeeded, so a failure leaves the old file as it was. The Formatter
 * appends to one text buffer, which it hands to the file in large pieces: first the three standard
 * header entities, then other header records, then the instances that are not deleted. Attribute
 * values go through Attribute, which may add a measure type, to Bare, which writes a value by its
 * kind.
 */
#include "StepP21Writer.h"

#include "StepStrings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Header entities with their attributes' defaults: 's' a text, 'l' a list of texts, 'v' the
// implementation level.
struct HeaderEntity
{
    const char* name;
    // One letter for each attribute, in order. Its length is also the least number of attributes
    // written, so FILE_NAME has at least seven.
    const char* kinds;
};
// The entities are written in this order, whatever order the model's header has.
constexpr HeaderEntity kHeaderEntities[] = {
    {"FILE_DESCRIPTION", "lv"},
    {"FILE_NAME", "ssllsss"},
    {"FILE_SCHEMA", "l"},
};

std::string TimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills a local structure, so no static buffer is shared between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// Borrows the file: closing it and flushing the stdio buffer are left to Write.
class Formatter
{
public:
    Formatter(StepModel& model, std::FILE* file) : mModel(model), mFile(file) {}

    bool Run()
    {
        mOut += "ISO-10303-21;\nHEADER;\n";
        for (const HeaderEntity& entity : kHeaderEntities)
            Header(entity);
        for (const StepInstance& header : mModel.header)
        {
            const std::string& name = mModel.TypeOf(header).parts[0].name;
            bool standard = false;
            for (const HeaderEntity& entity : kHeaderEntities)
                standard = standard || name == entity.name;
            if (!standard)
                Record(header, nullptr);
        }
        mOut += "ENDSEC;\nDATA;\n";
        // One entry for each record type, filled on first use by MeasureOf. The vector is not
        // resized while instances are written, so the references MeasureOf returns stay valid.
        mMeasures.assign(mModel.types.size(), Measure{false, 0, {}});
        for (const StepInstance& instance : mModel.instances)
        {
            if (instance.deleted)
                continue;
            mOut += '#';
            AppendNumber(mModel.NumberOf(instance));
            mOut += '=';
            Data(instance);
            mOut += ";\n";
            // The size is checked after whole instances, so the buffer can pass 1 MiB by the
            // length of one instance.
            if (mOut.size() > (1u << 20) && !Flush())
                return false;
        }
        mOut += "ENDSEC;\nEND-ISO-10303-21;\n";
        return Flush();
    }

private:
    struct Measure
    {
        bool known;
        // The shift by one lets 0 mean that nothing is to be typed: a value component at position
        // 0 is stored as 1.
        std::size_t position; // + 1; 0 = none
        std::string type;
    };

    bool Flush()
    {
        bool ok = std::fwrite(mOut.data(), 1, mOut.size(), mFile) == mOut.size();
        mOut.clear();
        return ok;
    }

    void AppendNumber(std::uint64_t number)
    {
        char text[24];
        auto result = std::to_chars(text, text + sizeof text, number);
        mOut.append(text, result.ptr);
    }

    // Writes the model's values where they are set and defaults elsewhere. Without a
    // FILE_DESCRIPTION in the model the result is FILE_DESCRIPTION((''),'2;1'). Attributes beyond
    // the known kinds are written too, as '$' if unset.
    void Header(const HeaderEntity& entity)
    {
        const StepInstance* found = nullptr;
        for (const StepInstance& header : mModel.header)
            if (mModel.TypeOf(header).parts[0].name == entity.name)
            {
                found = &header;
                break;
            }
        const std::string kinds = entity.kinds;
        mOut += entity.name;
        mOut += '(';
        const std::size_t count = found ? mModel.TypeOf(*found).attrCount : 0;
        for (std::size_t i = 0; i < std::max<std::size_t>(kinds.size(), count); ++i)
        {
            if (i)
                mOut += ',';
            const StepValue* value = i < count ? &mModel.attrs[found->first + i] : nullptr;
            // The current time is only a default: a time stamp already in the model is kept.
            bool timeStamp = std::string_view(entity.name) == "FILE_NAME" && i == 1;
            if (value && mModel.Untyped(*value).kind != StepValueKind::Unset)
                Bare(*value);
            else if (timeStamp)
                StepStrings::Encode(TimeStamp(), mOut);
            else if (std::string_view(entity.name) == "FILE_NAME" && i == 0)
                StepStrings::Encode(mModel.name, mOut);
            else if (std::string_view(entity.name) == "FILE_SCHEMA" && i == 0)
            {
                mOut += '(';
                StepStrings::Encode(mModel.schema, mOut);
                mOut += ')';
            }
            else if (i < kinds.size())
                mOut += kinds[i] == 'l' ? "('')" : kinds[i] == 'v' ? "'2;1'" : "''";
            else
                mOut += '$';
        }
        mOut += ");\n";
    }

    const Measure& MeasureOf(std::uint32_t typeIndex)
    {
        Measure& measure = mMeasures[typeIndex];
        if (measure.known)
            return measure;
        // Set before the lookup, so a type without a measure is also searched only once.
        measure.known = true;
        const StepRecordType& type = mModel.types[typeIndex];
        const StepSlot* slot = type.FindSlot("measure_with_unit.value_component");
        if (!slot)
            return measure;
        for (const StepPart& part : type.parts)
            if (part.def && !part.def->measureType.empty())
            {
                measure.position = slot->position + 1;
                measure.type = part.def->measureType;
            }
        return measure;
    }

    void Data(const StepInstance& instance)
    {
        const Measure& measure = MeasureOf(instance.type);
        const StepRecordType& type = mModel.TypeOf(instance);
        if (!type.complex)
        {
            Record(instance, &measure);
            return;
        }
        mOut += '(';
        // Attributes of all parts lie in one run, so position counts those of the parts before:
        // with counts 2 and 3, the second part starts at 2.
        std::size_t position = 0;
        for (const StepPart& part : type.parts)
        {
            mOut += part.name;
            mOut += '(';
            for (std::size_t i = 0; i < part.count; ++i)
            {
                if (i)
                    mOut += ',';
                Attribute(instance, position + i, &measure);
            }
            mOut += ')';
            position += part.count;
        }
        mOut += ')';
    }

    void Record(const StepInstance& instance, const Measure* measure)
    {
        const StepRecordType& type = mModel.TypeOf(instance);
        mOut += type.parts[0].name;
        mOut += '(';
        for (std::size_t i = 0; i < type.attrCount; ++i)
        {
            if (i)
                mOut += ',';
            Attribute(instance, i, measure);
        }
        mOut += ')';
        // A null measure marks a header record, which ends its own line here; for data instances
        // Run adds the semicolon.
        if (!measure)
            mOut += ";\n";
    }

    void Attribute(const StepInstance& instance, std::size_t position, const Measure* measure)
    {
        const StepValue& value = mModel.attrs[instance.first + position];
        bool number = value.kind == StepValueKind::Real || value.kind == StepValueKind::Integer;
        // Only bare numbers are wrapped. With the type LENGTH_MEASURE, 25.5 becomes
        // LENGTH_MEASURE(25.5), while a value that is already Typed goes out unchanged and is not
        // wrapped twice.
        if (measure && measure->position == position + 1 && number)
        {
            // A measure value of a length or angle measure entity is typed by that entity.
            mOut += measure->type;
            mOut += '(';
            Bare(value);
            mOut += ')';
            return;
        }
        Bare(value);
    }

    // Recurses through lists and typed values. The bound of 64 equals the reader's kMaxDepth and
    // both count from 0, so whatever nesting the reader accepts is written in full.
    void Bare(const StepValue& value, int depth = 0)
    {
        switch (value.kind)
        {
        case StepValueKind::Unset:
            mOut += '$';
            break;
        case StepValueKind::Derived:
            mOut += '*';
            break;
        case StepValueKind::Integer:
        {
            char text[24];
            auto result = std::to_chars(text, text + sizeof text, value.integer);
            mOut.append(text, result.ptr);
            break;
        }
        case StepValueKind::Real:
            StepP21Writer::AppendReal(value.real, mOut);
            break;
        case StepValueKind::String:
            StepStrings::Encode(mModel.Text(value), mOut);
            break;
        case StepValueKind::Binary:
            mOut += '"';
            mOut += mModel.Text(value);
            mOut += '"';
            break;
        case StepValueKind::Enum:
            mOut += '.';
            mOut += mModel.Text(value);
            mOut += '.';
            break;
        case StepValueKind::Ref:
        {
            const StepInstance* target = mModel.Find(value.ref);
            if (!target)
            {
                mOut += '$'; // the instance was deleted
                break;
            }
            mOut += '#';
            AppendNumber(mModel.NumberOf(*target));
            break;
        }
        case StepValueKind::Dangling:
            mOut += '#';
            AppendNumber(value.number);
            break;
        case StepValueKind::List:
        {
            mOut += '(';
            const StepMembers members = mModel.Members(value.list);
            for (std::size_t i = 0; i < members.size(); ++i)
            {
                if (i)
                    mOut += ',';
                if (depth < 64)
                    Bare(members[i], depth + 1);
            }
            mOut += ')';
            break;
        }
        case StepValueKind::Typed:
        {
            const StepTyped& typed = mModel.typed[value.typed];
            // Type names are numbered from 1, hence the minus one.
            mOut += mModel.typeNames[typed.typeName - 1];
            mOut += '(';
            if (depth < 64)
                Bare(typed.value, depth + 1);
            mOut += ')';
            break;
        }
        }
    }

    StepModel& mModel;
    std::FILE* mFile;
    std::string mOut;
    std::vector<Measure> mMeasures;
};
} // namespace

void StepP21Writer::AppendReal(double value, std::string& out)
{
    if (!std::isfinite(value))
        value = 0.0; // ISO 10303-21 has no text for these
    char text[40];
    // Without a format, to_chars gives the shortest text that reads back as the same double. Its
    // form is then adapted: 1 becomes "1.", 1e+20 becomes "1.E+20" and 1.5e-07 becomes "1.5E-07".
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string_view shortest(text, static_cast<std::size_t>(result.ptr - text));
    std::size_t e = shortest.find('e');
    std::string_view mantissa = shortest.substr(0, e);
    out += mantissa;
    // The point marks the number as a real; without it the reader would take "1" for an Integer.
    if (mantissa.find('.') == std::string_view::npos)
        out += '.';
    if (e != std::string_view::npos)
    {
        out += 'E';
        out += shortest.substr(e + 1);
    }
}

int StepP21Writer::Write(StepModel& model, const std::string& targetPath)
{
    // Only a regular file that its owner may write is replaced: never a read-only file, a folder, a
    // device or a pipe.
    struct stat info
    {
    };
    // lstat looks at a symbolic link itself, so a link is refused as well. A path that does not
    // exist passes.
    if (::lstat(targetPath.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || !(info.st_mode & S_IWUSR)))
        return FM_WRITE_FAILED;
    // In the target's own directory, so the rename stays within one file system and replaces the
    // target in one step. mkstemp fills in the X characters, and temp then holds the real name.
    std::string temp = targetPath + ".tmpXXXXXX";
    int descriptor = ::mkstemp(temp.data());
    if (descriptor < 0)
        return FM_WRITE_FAILED;
    ::fchmod(descriptor, 0644);
    std::FILE* file = ::fdopen(descriptor, "wb");
    // No stream owns the descriptor yet, so it has to be closed here by hand.
    if (!file)
    {
        ::close(descriptor);
        ::unlink(temp.c_str());
        return FM_WRITE_FAILED;
    }
    bool ok = Formatter(model, file).Run();
    // The calls stand before "&& ok" so that they run even after a failure; fclose also releases
    // the descriptor. Errors in buffered output may show up only here.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), targetPath.c_str()) != 0)
    {
        ::unlink(temp.c_str());
        return FM_WRITE_FAILED;
    }
    return FM_OK;
}
