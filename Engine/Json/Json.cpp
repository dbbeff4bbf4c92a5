/*
 * Turns JSON text into a tree of FJsonValue and back, and reads engine types out of that tree
 * field by field. Parsing feeds the nlohmann SAX parser's events to FJsonDomBuilder, which grows
 * the tree; writing walks the tree recursively and appends to one string. The file helpers wrap
 * those two and put the path or the reason into the error. Field readers report success as a bool
 * and leave their output alone on a wrong type, while the read site they are given carries the
 * context and dotted path that warnings print. Lookups by key ignore case and take the last
 * duplicate throughout.
 */
#include "Json/Json.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Json/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

DEFINE_LOG_CATEGORY(LogJson, Log);

namespace
{
// The accessors return references, so a value of the wrong type needs something lasting to refer
// to. These three shared constants serve every such call.
const std::string EmptyString;
const FJsonValue::FArray EmptyArray;
const FJsonValue::FObject EmptyObject;

// Deeper documents are refused: the DOM is freed and written recursively, and no data file of ours
// comes near this.
constexpr int32 MaxDepth = 512;

// The line and column of a parser position, counted as the parser counts them: the column is the
// number of bytes read on the line, so it points at the byte that stopped the parse.
void LineAndColumn(std::string_view Text, size_t Position, int32& Line, int32& Column)
{
    Line = 1;
    Column = 0;
    for (size_t I = 0; I < Position; ++I)
    {
        // The position can lie past the text, since the parser counts its read of the end of input
        // too. The size test keeps the index in bounds, and such a position still adds a column.
        if (I < Text.size() && Text[I] == '\n')
        {
            ++Line;
            Column = 0;
        }
        else
        {
            ++Column;
        }
    }
}

// The parser position just past the bracket that opens one level too many.
size_t FindTooDeep(std::string_view Text)
{
    // Repeats the depth count of FJsonDomBuilder::Open over the raw text, because the builder is
    // not told a position when it refuses a container. Both must use the same limit: the 513th
    // open bracket is the one reported.
    int32 Depth = 0;
    bool bInString = false;
    bool bEscaped = false;
    for (size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        // The byte after a backslash is skipped whatever it is, so an escaped quote does not end
        // the string, and brackets inside strings are not counted as nesting.
        if (bEscaped)
        {
            bEscaped = false;
        }
        else if (bInString)
        {
            bEscaped = C == '\\';
            bInString = C != '"';
        }
        else if (C == '"')
        {
            bInString = true;
        }
        else if (C == '{' || C == '[')
        {
            if (++Depth > MaxDepth)
            {
                return I + 1;
            }
        }
        else if (C == '}' || C == ']')
        {
            --Depth;
        }
    }
    return Text.size();
}

// The parser's message without its own prefix and position, which we state ourselves.
std::string ParserMessage(const char* What)
{
    const std::string_view Text(What);
    const size_t ColumnAt = Text.find("column ");
    const size_t After = ColumnAt == std::string_view::npos ? Text.find("] ") : Text.find(": ", ColumnAt);
    return std::string(After == std::string_view::npos ? Text : Text.substr(After + 2));
}

// JSON has no spelling for NaN or infinity, so null keeps the output parseable. Reading it back
// then gives a null value, not a number.
void WriteNumber(double Number, std::string& Out)
{
    if (!std::isfinite(Number))
    {
        UE_LOG(LogJson, Warning, "Json: a number that is not finite is written as null");
        Out += "null";
        return;
    }
    // Whole numbers below 1e15 are exact in a double and read better without an exponent.
    if (Number == std::trunc(Number) && std::fabs(Number) < 1e15)
    {
        Out += std::to_string(static_cast<int64>(Number));
        return;
    }
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // such as 0.1 for 0.1 or 1e+15 for 1e15. That takes at most 24 characters, so the buffer
    // cannot run out.
    std::array<char, 32> Buffer;
    const std::to_chars_result Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Number);
    Out.append(Buffer.data(), Result.ptr);
}

void WriteString(std::string_view Text, std::string& Out)
{
    static constexpr char Hex[] = "0123456789abcdef";
    Out += '"';
    for (const char C : Text)
    {
        switch (C)
        {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            Out += "\\\\";
            break;
        case '\b':
            Out += "\\b";
            break;
        case '\f':
            Out += "\\f";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '\t':
            Out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(C) < 0x20)
            {
                Out += "\\u00";
                Out += Hex[(C >> 4) & 0xF];
                Out += Hex[C & 0xF];
            }
            else
            {
                Out += C;
            }
        }
    }
    Out += '"';
}

// Pretty output gets two spaces per level, so depth 3 is indented by six. Compact output gets
// nothing, which lets WriteValue call this without checking the mode.
void NewLine(bool bPretty, int32 Depth, std::string& Out)
{
    if (bPretty)
    {
        Out += '\n';
        Out.append(static_cast<size_t>(Depth) * 2, ' ');
    }
}

// Appends one value and recurses into its children with a depth one greater. Members go out in
// stored order with their stored spelling, duplicates included, so a parsed document keeps its
// layout of keys.
void WriteValue(const FJsonValue& Value, bool bPretty, int32 Depth, std::string& Out)
{
    switch (Value.Type())
    {
    case EJsonType::Null:
        Out += "null";
        break;
    case EJsonType::Bool:
        Out += Value.AsBool() ? "true" : "false";
        break;
    case EJsonType::Number:
        WriteNumber(Value.AsNumber(), Out);
        break;
    case EJsonType::String:
        WriteString(Value.AsString(), Out);
        break;
    case EJsonType::Array:
    {
        const FJsonValue::FArray& Array = Value.AsArray();
        Out += '[';
        for (size_t I = 0; I < Array.size(); ++I)
        {
            Out += I == 0 ? "" : ",";
            NewLine(bPretty, Depth + 1, Out);
            WriteValue(Array[I], bPretty, Depth + 1, Out);
        }
        // The closing bracket gets its own line only when there were elements, so an empty array
        // stays "[]" in pretty output as well. Objects below follow the same rule.
        if (!Array.empty())
        {
            NewLine(bPretty, Depth, Out);
        }
        Out += ']';
        break;
    }
    case EJsonType::Object:
    {
        const FJsonValue::FObject& Object = Value.AsObject();
        Out += '{';
        for (size_t I = 0; I < Object.size(); ++I)
        {
            Out += I == 0 ? "" : ",";
            NewLine(bPretty, Depth + 1, Out);
            WriteString(Object[I].first, Out);
            Out += bPretty ? ": " : ":";
            WriteValue(Object[I].second, bPretty, Depth + 1, Out);
        }
        if (!Object.empty())
        {
            NewLine(bPretty, Depth, Out);
        }
        Out += '}';
        break;
    }
    }
}

// Guards the narrowing to float: converting a finite double beyond float's range, such as 1e39, is
// undefined behaviour.
bool IsFloatRange(double Number)
{
    return std::fabs(Number) <= std::numeric_limits<float>::max();
}

// Reads number components by name from an object (keys case ignored, missing ones kept) or in order
// from an array of MinCount to N numbers. Components holds the current values and, on success, the
// read ones; on failure it is untouched.
template <size_t N>
bool ReadComponents(const FJsonValue& Value, const std::array<const char*, N>& Names, size_t MinCount,
                    std::array<double, N>& Components)
{
    // All reading goes into this copy, so a bad third component cannot leave the first two changed
    // in the caller's array.
    std::array<double, N> Read = Components;
    if (Value.IsObject())
    {
        // Only the listed names are looked up. Other keys are ignored, and an object with none of
        // the names succeeds and changes nothing.
        for (size_t I = 0; I < N; ++I)
        {
            if (const FJsonValue* Component = Value.Find(Names[I]))
            {
                if (!Component->IsNumber() || !std::isfinite(Component->AsNumber()))
                {
                    return false;
                }
                Read[I] = Component->AsNumber();
            }
        }
    }
    else if (Value.IsArray())
    {
        const FJsonValue::FArray& Array = Value.AsArray();
        // A shorter array is allowed down to MinCount, and the components it lacks keep their
        // current values. With a MinCount of 3 and four names, [1, 0.5, 0] replaces the first
        // three and leaves the fourth.
        if (Array.size() < MinCount || Array.size() > N)
        {
            return false;
        }
        for (size_t I = 0; I < Array.size(); ++I)
        {
            if (!Array[I].IsNumber() || !std::isfinite(Array[I].AsNumber()))
            {
                return false;
            }
            Read[I] = Array[I].AsNumber();
        }
    }
    else
    {
        return false;
    }
    Components = Read;
    return true;
}

// The counterpart of the object form of ReadComponents. Add suffices in place of Set because the
// name tables hold no duplicates, so there is nothing to search for.
template <size_t N>
FJsonValue WriteComponents(const std::array<const char*, N>& Names, const std::array<double, N>& Components)
{
    FJsonValue Object = FJsonValue::MakeObject();
    for (size_t I = 0; I < N; ++I)
    {
        Object.Add(Names[I], FJsonValue(Components[I]));
    }
    return Object;
}

// The order in these tables is also the order of array elements and of the Components arrays built
// in the TJsonField readers and writers. Reordering one means reordering all of them.
constexpr std::array<const char*, 3> VectorNames = {"X", "Y", "Z"};
constexpr std::array<const char*, 2> Vector2DNames = {"X", "Y"};
constexpr std::array<const char*, 3> RotatorNames = {"Pitch", "Yaw", "Roll"};
constexpr std::array<const char*, 4> ColorNames = {"R", "G", "B", "A"};
} // namespace

FJsonValue::FJsonValue(bool bInValue) : Value(bInValue) {}
FJsonValue::FJsonValue(int InValue) : Value(static_cast<double>(InValue)) {}
// Numbers are held as doubles, so integers beyond 2^53 may be rounded: 9007199254740993 is stored
// as 9007199254740992.
FJsonValue::FJsonValue(int64 InValue) : Value(static_cast<double>(InValue)) {}
FJsonValue::FJsonValue(double InValue) : Value(InValue) {}
// A separate constructor for C strings is needed because a pointer converts to bool more readily
// than to std::string, so a literal would become true. A null pointer is stored as the empty
// string.
FJsonValue::FJsonValue(const char* InValue) : Value(std::string(InValue ? InValue : "")) {}
FJsonValue::FJsonValue(std::string InValue) : Value(std::move(InValue)) {}

// The container is set explicitly because a default value is null: an array that gets no elements
// must still be written as [] and not as null. MakeObject does the same for {}.
FJsonValue FJsonValue::MakeArray()
{
    FJsonValue Result;
    Result.Value = FArray();
    return Result;
}

FJsonValue FJsonValue::MakeObject()
{
    FJsonValue Result;
    Result.Value = FObject();
    return Result;
}

// The As accessors do not convert between types. A value of another type gives false, zero or an
// empty result, so the number 1 reads as false here; test the type first where the difference
// matters.
bool FJsonValue::AsBool() const
{
    const bool* Found = std::get_if<bool>(&Value);
    return Found && *Found;
}

double FJsonValue::AsNumber() const
{
    const double* Found = std::get_if<double>(&Value);
    return Found ? *Found : 0.0;
}

// The reference points into this value when the type matches, so it must not be used after the
// value is changed or destroyed.
const std::string& FJsonValue::AsString() const
{
    const std::string* Found = std::get_if<std::string>(&Value);
    return Found ? *Found : EmptyString;
}

const FJsonValue::FArray& FJsonValue::AsArray() const
{
    const FArray* Found = std::get_if<FArray>(&Value);
    return Found ? *Found : EmptyArray;
}

const FJsonValue::FObject& FJsonValue::AsObject() const
{
    const FObject* Found = std::get_if<FObject>(&Value);
    return Found ? *Found : EmptyObject;
}

// Searches from the back so that the last duplicate wins: on {"a": 1, "A": 2} both spellings find
// 2. A value that is not an object has no members and gives null. Do not keep the pointer across a
// Set or Add on the same object.
const FJsonValue* FJsonValue::Find(std::string_view Key) const
{
    const FObject& Object = AsObject();
    for (auto It = Object.rbegin(); It != Object.rend(); ++It)
    {
        if (Str::EqualsIgnoreCase(It->first, Key))
        {
            return &It->second;
        }
    }
    return nullptr;
}

// The fallback covers a member of the wrong type as well as a missing one, without a warning.
// GetNumber and GetBool work alike.
std::string FJsonValue::GetString(std::string_view Key, std::string_view Fallback) const
{
    const FJsonValue* Found = Find(Key);
    return Found && Found->IsString() ? Found->AsString() : std::string(Fallback);
}

double FJsonValue::GetNumber(std::string_view Key, double Fallback) const
{
    const FJsonValue* Found = Find(Key);
    return Found && Found->IsNumber() ? Found->AsNumber() : Fallback;
}

bool FJsonValue::GetBool(std::string_view Key, bool Fallback) const
{
    const FJsonValue* Found = Find(Key);
    return Found && Found->IsBool() ? Found->AsBool() : Fallback;
}

// There is no fallback to pass: a missing member and one that is not an array both read as an
// empty array, so callers can loop over the result directly.
const FJsonValue::FArray& FJsonValue::GetArray(std::string_view Key) const
{
    const FJsonValue* Found = Find(Key);
    return Found ? Found->AsArray() : EmptyArray;
}

void FJsonValue::Set(std::string_view Key, FJsonValue InValue)
{
    // A null value turns into an object on first use, so a tree can be built from a default
    // FJsonValue. Any other type is left as it is, with a warning.
    if (IsNull())
    {
        Value = FObject();
    }
    FObject* Object = std::get_if<FObject>(&Value);
    if (!Object)
    {
        UE_LOG(LogJson, Warning, "Json: cannot set key '%.*s' on a value that is not an object",
               static_cast<int>(Key.size()), Key.data());
        return;
    }
    // Searches in the same direction as Find, so the member replaced is the one a later Find
    // returns. It keeps its position but takes the new spelling of the key; earlier duplicates
    // stay.
    for (auto It = Object->rbegin(); It != Object->rend(); ++It)
    {
        if (Str::EqualsIgnoreCase(It->first, Key))
        {
            *It = {std::string(Key), std::move(InValue)};
            return;
        }
    }
    Object->emplace_back(std::string(Key), std::move(InValue));
}

// Appends without looking for the key, so duplicates are possible and the newest is the one Find
// returns. Use Set where a key must be replaced.
void FJsonValue::Add(std::string Key, FJsonValue InValue)
{
    if (IsNull())
    {
        Value = FObject();
    }
    FObject* Object = std::get_if<FObject>(&Value);
    if (!Object)
    {
        UE_LOG(LogJson, Warning, "Json: cannot add key '%s' to a value that is not an object", Key.c_str());
        return;
    }
    Object->emplace_back(std::move(Key), std::move(InValue));
}

// Like Set, makes a null value into its container first, here an array. Other types are refused
// with a warning.
void FJsonValue::Push(FJsonValue InValue)
{
    if (IsNull())
    {
        Value = FArray();
    }
    FArray* Array = std::get_if<FArray>(&Value);
    if (!Array)
    {
        UE_LOG(LogJson, Warning, "Json: cannot push onto a value that is not an array");
        return;
    }
    Array->push_back(std::move(InValue));
}

// Compares type and contents exactly. Objects are compared as ordered lists, so {"a": 1, "b": 2}
// differs from {"b": 2, "a": 1}, and so do keys that differ only in case.
bool FJsonValue::operator==(const FJsonValue& Other) const
{
    return Value == Other.Value;
}

// Builds our DOM from the parser's events, so duplicate keys and file order survive.
class FJsonDomBuilder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    // Keeps a view of the text, not a copy, because errors are turned into line and column by
    // rescanning it. The text must outlive the builder.
    explicit FJsonDomBuilder(std::string_view InText) : Text(InText) {}

    // Every handler returns whether the value found a place. Returning false makes the parser stop
    // at once, and sax_parse then returns false as well.
    bool null() override { return Place(FJsonValue()) != nullptr; }
    bool boolean(bool bValue) override { return Place(FJsonValue(bValue)) != nullptr; }
    bool number_integer(number_integer_t Number) override
    {
        return Place(FJsonValue(static_cast<double>(Number))) != nullptr;
    }
    bool number_unsigned(number_unsigned_t Number) override
    {
        return Place(FJsonValue(static_cast<double>(Number))) != nullptr;
    }
    // The parser refuses numbers too large for a double ("number overflow"), so no NaN or infinity
    // ever enters a document.
    bool number_float(number_float_t Number, const string_t&) override
    {
        return Place(FJsonValue(Number)) != nullptr;
    }
    bool string(string_t& Text) override { return Place(FJsonValue(std::move(Text))) != nullptr; }
    // Binary values come only from binary formats, never from JSON text.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(FJsonValue::MakeObject()); }
    // The key is held until the next Place, which moves it into the parent object. One slot is
    // enough for nested objects: in {"a": {"b": 1}} the "a" is used up when the inner object
    // opens, before "b" arrives.
    bool key(string_t& Key) override
    {
        PendingKey = std::move(Key);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(FJsonValue::MakeArray()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t Position, const std::string&,
                     const nlohmann::detail::exception& Exception) override
    {
        // The parser quotes what it last read, which in a broken file can be any length.
        SetError(Position, Str::Excerpt(ParserMessage(Exception.what())));
        return false;
    }

    // Called by Parse once the parser has stopped, because a refusal from a handler does not lead
    // to a parse_error event and so leaves no message.
    void TooDeep() { SetError(FindTooDeep(Text), Str::Printf("nesting deeper than %d levels", MaxDepth)); }

    // Complete only when the parse succeeded; after a failure it may hold the part built so far.
    FJsonValue Root;
    std::string Error;
    bool bTooDeep = false;

private:
    // Stores a value in the innermost open container and returns its final address, which Open
    // needs for the stack. With nothing open the value becomes the root, so a document may be a
    // lone number or string.
    FJsonValue* Place(FJsonValue&& Value)
    {
        if (Stack.empty())
        {
            Root = std::move(Value);
            return &Root;
        }
        FJsonValue& Parent = *Stack.back();
        if (FJsonValue::FArray* Array = std::get_if<FJsonValue::FArray>(&Parent.Value))
        {
            Array->push_back(std::move(Value));
            return &Array->back();
        }
        if (FJsonValue::FObject* Object = std::get_if<FJsonValue::FObject>(&Parent.Value))
        {
            Object->emplace_back(std::move(PendingKey), std::move(Value));
            return &Object->back().second;
        }
        return nullptr;
    }

    // Containers below the top of the stack are never appended to while it is open, so the
    // pointers stay valid.
    bool Open(FJsonValue&& Container)
    {
        // Checked before the container is placed, so 512 nested containers are accepted and the
        // 513th is refused.
        if (static_cast<int32>(Stack.size()) >= MaxDepth)
        {
            bTooDeep = true;
            return false;
        }
        FJsonValue* Placed = Place(std::move(Container));
        if (!Placed)
        {
            return false;
        }
        Stack.push_back(Placed);
        return true;
    }

    // Closing only drops the pointer, since the container already sits in its parent. The one
    // beneath it becomes the target of the next Place.
    bool Close()
    {
        if (Stack.empty())
        {
            return false;
        }
        Stack.pop_back();
        return true;
    }

    void SetError(size_t Position, const std::string& Message)
    {
        int32 Line = 0;
        int32 Column = 0;
        LineAndColumn(Text, Position, Line, Column);
        Error = Str::Printf("line %d, column %d: %s", Line, Column, Message.c_str());
    }

    std::string_view Text;
    // The open containers, outermost first, as pointers into the tree under Root. Root must not be
    // moved or replaced while any are open.
    std::vector<FJsonValue*> Stack;
    std::string PendingKey;
};

// On failure Out is reset to null and Error holds the position and the reason; on success Error is
// cleared, so an old message cannot linger.
bool FJson::Parse(std::string_view Text, FJsonValue& Out, std::string& Error)
{
    FJsonDomBuilder Builder(Text);
    const bool bParsed = nlohmann::json::sax_parse(Text.begin(), Text.end(), &Builder);
    if (!bParsed)
    {
        if (Builder.bTooDeep)
        {
            Builder.TooDeep();
        }
        // The fixed text stands in when the parse failed without the builder recording a message,
        // so a failure never comes with an empty Error.
        Error = Builder.Error.empty() ? std::string("line 1, column 0: not a JSON document") : Builder.Error;
        Out = FJsonValue();
        return false;
    }
    Out = std::move(Builder.Root);
    Error.clear();
    return true;
}

std::string FJson::Write(const FJsonValue& Value, bool bPretty)
{
    std::string Out;
    WriteValue(Value, bPretty, 0, Out);
    return Out;
}

// Reports only through Error and logs nothing, leaving that to the caller. Out is null after
// either kind of failure, and the path is put in front of the parser's position.
bool FJson::LoadFile(const std::string& Path, FJsonValue& Out, std::string& Error)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        Error = "cannot read " + Path;
        Out = FJsonValue();
        return false;
    }
    if (!Parse(Text, Out, Error))
    {
        Error = Path + ": " + Error;
        return false;
    }
    return true;
}

// Writes pretty output with a final newline. The reason for a failure goes to OutError when the
// caller gives one and to the log otherwise, never to both.
bool FJson::SaveFile(const FJsonValue& Value, const std::string& Path, std::string* OutError)
{
    std::string Reason;
    if (!FFileHelper::SaveStringToFile(Write(Value, true) + "\n", Path, &Reason))
    {
        if (OutError)
        {
            *OutError = Reason;
        }
        else
        {
            UE_LOG(LogJson, Warning, "Json: cannot write %s (%s)", Path.c_str(), Reason.c_str());
        }
        return false;
    }
    return true;
}

// Returns the words with their article so that they fit straight into "the root is %s, expected
// %s".
const char* FJson::TypeName(EJsonType Type)
{
    switch (Type)
    {
    case EJsonType::Null:
        return "null";
    case EJsonType::Bool:
        return "a boolean";
    case EJsonType::Number:
        return "a number";
    case EJsonType::String:
        return "a string";
    case EJsonType::Array:
        return "an array";
    case EJsonType::Object:
        return "an object";
    }
    return "a value";
}

// Adds a root type check and logging to LoadFile. The values kept on failure are the caller's own:
// Out itself is null then, so apply it only after a true result. What names the data at the start
// of each log line.
bool FJson::LoadDataFile(const std::string& Path, EJsonType RootType, const char* What, FJsonValue& Out)
{
    std::string Error;
    if (!LoadFile(Path, Out, Error))
    {
        // LoadFile's errors name the path already.
        UE_LOG(LogJson, Error, "%s: %s; keeping the current values", What, Error.c_str());
        return false;
    }
    if (Out.Type() != RootType)
    {
        UE_LOG(LogJson, Error, "%s: %s: the root is %s, expected %s; keeping the current values", What,
               Path.c_str(), TypeName(Out.Type()), TypeName(RootType));
        Out = FJsonValue();
        return false;
    }
    return true;
}

// Finds a member that must exist with exactly the given type, and logs the reason when it returns
// null. A member present as JSON null is reported as the wrong type, not as missing. The result
// points into Parent.
const FJsonValue* FJson::FindRequired(const FJsonValue& Parent, std::string_view Key, EJsonType Type,
                                      const char* What, const std::string& Path,
                                      const std::string& ParentPath)
{
    // Used only in messages: parent path "Weapons" and key "Damage" give "Weapons.Damage", while
    // an empty parent path gives the key alone.
    const std::string Where = ParentPath.empty() ? std::string(Key) : ParentPath + "." + std::string(Key);
    const FJsonValue* Found = Parent.Find(Key);
    if (!Found)
    {
        UE_LOG(LogJson, Error, "%s: %s: %s is missing (expected %s); keeping the current values", What,
               Path.c_str(), Where.c_str(), TypeName(Type));
        return nullptr;
    }
    if (Found->Type() != Type)
    {
        UE_LOG(LogJson, Error, "%s: %s: %s is %s, expected %s; keeping the current values", What,
               Path.c_str(), Where.c_str(), TypeName(Found->Type()), TypeName(Type));
        return nullptr;
    }
    return Found;
}

// The site functions return an extended copy and leave this one unchanged, so one site can serve
// all its children. Field("Items"), then Element(2), then Field("X") yields the path "Items[2].X".
FJsonReadSite FJsonReadSite::Field(const char* Name) const
{
    return {Context, Path.empty() ? std::string(Name) : Path + "." + Name};
}

FJsonReadSite FJsonReadSite::Element(size_t Index) const
{
    return {Context, Path + "[" + std::to_string(Index) + "]"};
}

FJsonReadSite FJsonReadSite::Entry(const std::string& Key) const
{
    return {Context, Path.empty() ? Key : Path + "." + Key};
}

namespace
{
// Counts values that were dropped, whether for a wrong type, for not being finite or for a refused
// range. Clamped values do not count. It only grows, so compare the count before and after a load
// to learn about that load.
uint64 IgnoredValues = 0;
}

uint64 VordelJson::IgnoredValueCount()
{
    return IgnoredValues;
}

// Counts and logs; keeping the old value is up to the caller. Kind is a phrase that completes
// "expects", such as "a number" or the texts from EnumKind and IntegerKind.
void VordelJson::WarnIgnored(const FJsonReadSite& Site, const char* Kind)
{
    ++IgnoredValues;
    UE_LOG(LogJson, Warning, "%s: field %s expects %s; the value is ignored", Site.Context, Site.Path.c_str(),
           Kind);
}

// Returns the first range whose name matches, ignoring case, or null when the field has none. The
// pointer refers to the caller's array.
const FFieldRange* VordelJson::FindRange(std::span<const FFieldRange> Ranges, const char* Field)
{
    for (const FFieldRange& Range : Ranges)
    {
        if (Str::EqualsIgnoreCase(Range.Field, Field))
        {
            return &Range;
        }
    }
    return nullptr;
}

bool VordelJson::ApplyRange(double Value, const FFieldRange& Range, const FJsonReadSite& Site, double& Out)
{
    // Must come before the comparisons: NaN fails every one of them and would end up clamped to
    // the maximum.
    if (!std::isfinite(Value))
    {
        ++IgnoredValues;
        UE_LOG(LogJson, Warning, "%s: field %s is not a finite number; the value is ignored", Site.Context,
               Site.Path.c_str());
        return false;
    }
    // Both bounds are inside the range. For a range of 0 to 10, the value 10 passes silently,
    // while 12 is either refused with Out untouched or clamped to 10 with a warning.
    if (Value >= Range.Min && Value <= Range.Max)
    {
        Out = Value;
        return true;
    }
    if (Range.Rule == EFieldRangeRule::Refuse)
    {
        ++IgnoredValues;
        UE_LOG(LogJson, Warning, "%s: field %s is %g, outside its range %g to %g; the value is refused",
               Site.Context, Site.Path.c_str(), Value, Range.Min, Range.Max);
        return false;
    }
    // Clamping counts as success, so the caller goes on with the corrected value.
    Out = Value < Range.Min ? Range.Min : Range.Max;
    UE_LOG(LogJson, Warning, "%s: field %s is %g, outside its range %g to %g; clamped to %g", Site.Context,
           Site.Path.c_str(), Value, Range.Min, Range.Max, Out);
    return true;
}

namespace
{
bool ApplyRangeToEach(std::initializer_list<std::pair<const char*, double*>> Components,
                      const FFieldRange& Range, const FJsonReadSite& Site)
{
    // Each component is checked under its own path, such as "Offset.X", and written back in place.
    // A refusal stops the loop, and components before it may already have been clamped, so use the
    // whole value only after true.
    for (const auto& [Name, Component] : Components)
    {
        if (!VordelJson::ApplyRange(*Component, Range, Site.Field(Name), *Component))
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool VordelJson::ApplyRangeToComponents(FVector& Value, const FFieldRange& Range, const FJsonReadSite& Site)
{
    return ApplyRangeToEach({{"X", &Value.X}, {"Y", &Value.Y}, {"Z", &Value.Z}}, Range, Site);
}

bool VordelJson::ApplyRangeToComponents(FRotator& Value, const FFieldRange& Range, const FJsonReadSite& Site)
{
    return ApplyRangeToEach({{"Pitch", &Value.Pitch}, {"Yaw", &Value.Yaw}, {"Roll", &Value.Roll}}, Range,
                            Site);
}

// Both failure paths have already logged and counted the value, so the caller should not warn
// again. Out is untouched on false.
bool JsonReadNumber(const FJsonValue& Value, const FFieldRange& Range, const FJsonReadSite& Site, double& Out)
{
    if (!Value.IsNumber())
    {
        VordelJson::WarnIgnored(Site, "a number");
        return false;
    }
    return VordelJson::ApplyRange(Value.AsNumber(), Range, Site, Out);
}

double VordelJson::FloatToNumber(float Value)
{
    if (!std::isfinite(Value))
    {
        return Value;
    }
    // Goes through the shortest decimal text of the float. Widening 0.1f directly gives
    // 0.10000000149011612, which would be written to files; its shortest text is "0.1", which
    // reads back as the double 0.1.
    std::array<char, 32> Buffer;
    const std::to_chars_result Written = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
    double Number = Value;
    std::from_chars(Buffer.data(), Written.ptr, Number);
    return Number;
}

// Accepts a name in any case or an index, and returns false without logging. OutIndex is a
// position in Names.
bool VordelJson::ReadEnumIndex(const FJsonValue& Value, const std::vector<std::string>& Names,
                               size_t& OutIndex)
{
    if (Value.IsString())
    {
        for (size_t I = 0; I < Names.size(); ++I)
        {
            if (Str::EqualsIgnoreCase(Names[I], Value.AsString()))
            {
                OutIndex = I;
                return true;
            }
        }
        return false;
    }
    if (Value.IsNumber())
    {
        // The fraction is dropped, so 1.9 selects index 1. The bounds are tested as doubles,
        // before the cast, because casting a negative or too large double to size_t is undefined;
        // NaN fails the test too.
        const double Whole = std::trunc(Value.AsNumber());
        if (Whole >= 0 && Whole < static_cast<double>(Names.size()))
        {
            OutIndex = static_cast<size_t>(Whole);
            return true;
        }
    }
    return false;
}

// Example: the type name EMode with the names Off and On gives "a value of EMode (Off, On) or its
// number", matching the two forms ReadEnumIndex accepts.
std::string VordelJson::EnumKind(const char* TypeName, const std::vector<std::string>& Names)
{
    std::string Text = std::string("a value of ") + TypeName + " (";
    for (size_t I = 0; I < Names.size(); ++I)
    {
        Text += (I == 0 ? "" : ", ") + Names[I];
    }
    return Text + ") or its number";
}

// The minimum is signed and the maximum unsigned so that the limits of both 64-bit integer types
// can be printed.
std::string VordelJson::IntegerKind(long long Min, unsigned long long Max)
{
    return Str::Printf("a number from %lld to %llu", Min, Max);
}

// Only true and false are accepted; 1 and "true" are refused. Like the other readers below, it
// returns false without a log line and leaves Out as it was.
bool TJsonField<bool>::Read(const FJsonValue& Value, bool& Out)
{
    if (!Value.IsBool())
    {
        return false;
    }
    Out = Value.AsBool();
    return true;
}

bool TJsonField<std::string>::Read(const FJsonValue& Value, std::string& Out)
{
    if (!Value.IsString())
    {
        return false;
    }
    Out = Value.AsString();
    return true;
}

bool TJsonField<FName>::Read(const FJsonValue& Value, FName& Out)
{
    if (!Value.IsString())
    {
        return false;
    }
    const std::string& Text = Value.AsString();
    // An empty string and "None" in any case both give the default name, so "none" is not turned
    // into a name of its own.
    Out = Text.empty() || Str::EqualsIgnoreCase(Text, "None") ? FName() : FName(Text);
    return true;
}

bool TJsonField<FVector>::Read(const FJsonValue& Value, FVector& Out)
{
    // Starts from the current value so that an object may name only some components: {"Z": 5} read
    // over (1, 2, 3) gives (1, 2, 5). An array must have exactly three numbers.
    std::array<double, 3> Components = {Out.X, Out.Y, Out.Z};
    if (!ReadComponents(Value, VectorNames, 3, Components))
    {
        return false;
    }
    Out = FVector(Components[0], Components[1], Components[2]);
    return true;
}

FJsonValue TJsonField<FVector>::Write(const FVector& In)
{
    return WriteComponents(VectorNames, {In.X, In.Y, In.Z});
}

bool TJsonField<FVector2D>::Read(const FJsonValue& Value, FVector2D& Out)
{
    std::array<double, 2> Components = {Out.X, Out.Y};
    if (!ReadComponents(Value, Vector2DNames, 2, Components))
    {
        return false;
    }
    Out = FVector2D(Components[0], Components[1]);
    return true;
}

FJsonValue TJsonField<FVector2D>::Write(const FVector2D& In)
{
    return WriteComponents(Vector2DNames, {In.X, In.Y});
}

bool TJsonField<FRotator>::Read(const FJsonValue& Value, FRotator& Out)
{
    // As an array the order is pitch, yaw, roll, so [10, 90, 0] means pitch 10 and yaw 90.
    std::array<double, 3> Components = {Out.Pitch, Out.Yaw, Out.Roll};
    if (!ReadComponents(Value, RotatorNames, 3, Components))
    {
        return false;
    }
    Out = FRotator(Components[0], Components[1], Components[2]);
    return true;
}

FJsonValue TJsonField<FRotator>::Write(const FRotator& In)
{
    return WriteComponents(RotatorNames, {In.Pitch, In.Yaw, In.Roll});
}

bool TJsonField<FLinearColor>::Read(const FJsonValue& Value, FLinearColor& Out)
{
    std::array<double, 4> Components = {Out.R, Out.G, Out.B, Out.A};
    // An array may leave out alpha, which then keeps its current value. The range test has to pass
    // before the casts to float below.
    if (!ReadComponents(Value, ColorNames, 3, Components) ||
        !std::all_of(Components.begin(), Components.end(), IsFloatRange))
    {
        return false;
    }
    Out = FLinearColor(static_cast<float>(Components[0]), static_cast<float>(Components[1]),
                       static_cast<float>(Components[2]), static_cast<float>(Components[3]));
    return true;
}

FJsonValue TJsonField<FLinearColor>::Write(const FLinearColor& In)
{
    using VordelJson::FloatToNumber;
    // The components are floats, so they go through FloatToNumber to keep the written numbers
    // short.
    return WriteComponents(
        ColorNames, {FloatToNumber(In.R), FloatToNumber(In.G), FloatToNumber(In.B), FloatToNumber(In.A)});
}

bool TJsonField<FColor>::Read(const FJsonValue& Value, FColor& Out)
{
    std::array<double, 4> Components = {double(Out.R), double(Out.G), double(Out.B), double(Out.A)};
    if (!ReadComponents(Value, ColorNames, 3, Components))
    {
        return false;
    }
    for (double& Component : Components)
    {
        // Fractions are dropped before the range test, so 255.5 is read as 255 while 256 refuses
        // the whole colour. Out is assigned only after all four components pass, which also makes
        // the casts to uint8 well defined.
        Component = std::trunc(Component);
        if (Component < 0 || Component > 255)
        {
            return false;
        }
    }
    Out = FColor(static_cast<uint8>(Components[0]), static_cast<uint8>(Components[1]),
                 static_cast<uint8>(Components[2]), static_cast<uint8>(Components[3]));
    return true;
}

FJsonValue TJsonField<FColor>::Write(const FColor& In)
{
    return WriteComponents(ColorNames, {double(In.R), double(In.G), double(In.B), double(In.A)});
}
