// JSON documents: a small DOM that keeps object keys in file order (duplicates included), a parser
// that says where a document is broken, and a writer. Look-ups by key ignore ASCII case, and the last
// matching key wins, as data files expect.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Log.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogJson, Log);

enum class EJsonType : uint8
{
    Null,
    Bool,
    Number,
    String,
    Array,
    Object,
};

class FJsonValue
{
public:
    using FArray = std::vector<FJsonValue>;
    // Entries in file order; duplicate keys are kept so that "last wins" can be decided on read.
    using FObject = std::vector<std::pair<std::string, FJsonValue>>;

    FJsonValue() = default;
    FJsonValue(bool bInValue);
    FJsonValue(int InValue);
    FJsonValue(int64 InValue);
    FJsonValue(double InValue);
    FJsonValue(const char* InValue);
    FJsonValue(std::string InValue);
    static FJsonValue MakeArray();
    static FJsonValue MakeObject();

    EJsonType Type() const { return static_cast<EJsonType>(Value.index()); }
    bool IsNull() const { return Type() == EJsonType::Null; }
    bool IsBool() const { return Type() == EJsonType::Bool; }
    bool IsNumber() const { return Type() == EJsonType::Number; }
    bool IsString() const { return Type() == EJsonType::String; }
    bool IsArray() const { return Type() == EJsonType::Array; }
    bool IsObject() const { return Type() == EJsonType::Object; }

    // A value of another type answers false, 0, "" or an empty container.
    bool AsBool() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const FArray& AsArray() const;
    const FObject& AsObject() const;

    // The value of the last key that matches ignoring ASCII case; null when absent or not an object.
    const FJsonValue* Find(std::string_view Key) const;
    // Fallback when the key is absent or holds another type.
    std::string GetString(std::string_view Key, std::string_view Fallback = "") const;
    double GetNumber(std::string_view Key, double Fallback = 0.0) const;
    bool GetBool(std::string_view Key, bool Fallback = false) const;
    const FArray& GetArray(std::string_view Key) const;

    // Replaces the last entry whose key matches ignoring case, or appends one. A null value becomes
    // an object first; any other non-object is left alone with a warning.
    void Set(std::string_view Key, FJsonValue InValue);
    // Appends an entry even when the key is there already, for writers whose keys may differ only
    // in case (the keys of a map). A null value becomes an object first, as with Set.
    void Add(std::string Key, FJsonValue InValue);
    // Appends to an array. A null value becomes an array first; any other non-array is left alone
    // with a warning.
    void Push(FJsonValue InValue);

    // Deep comparison: same types, same numbers and texts, same entries in the same order.
    bool operator==(const FJsonValue& Other) const;

private:
    friend class FJsonDomBuilder;

    // The alternatives follow EJsonType's order.
    std::variant<std::monostate, bool, double, std::string, FArray, FObject> Value;
};

namespace FJson
{
// Parses one document. On failure Out is null and Error reads "line L, column C: <what is wrong>".
bool Parse(std::string_view Text, FJsonValue& Out, std::string& Error);
// Pretty output: two-space indent and "\n" line ends; compact output has no blanks. Keys keep their
// stored order; whole numbers have no fraction, others enough digits to read back the same double.
std::string Write(const FJsonValue& Value, bool bPretty = true);
// Reads a UTF-8 file (a byte-order mark is honoured). Error is "cannot read <path>" or
// "<path>: line L, column C: <what is wrong>".
bool LoadFile(const std::string& Path, FJsonValue& Out, std::string& Error);
// Writes pretty output with a final line end, atomically; answers false on failure, and logs it unless
// OutError is given to take the reason (a caller that retries words the failure itself).
bool SaveFile(const FJsonValue& Value, const std::string& Path, std::string* OutError = nullptr);

// The one rule for data files. A data file that is missing, does not parse or whose root is not of
// RootType logs one error, "<What>: <path>: <what is wrong>; keeping the current values", and
// answers false, so the loader keeps its built-in values. What names the loader ("Audio cues").
bool LoadDataFile(const std::string& Path, EJsonType RootType, const char* What, FJsonValue& Out);
// The container a loader needs under Key of Parent (whose JSON path in the file is ParentPath, "" for
// the root): null, after one error naming the file and the JSON path, when it is absent or of another
// type than Type.
const FJsonValue* FindRequired(const FJsonValue& Parent, std::string_view Key, EJsonType Type,
                               const char* What, const std::string& Path, const std::string& ParentPath = "");
// "an object", "an array", "a number", ... for messages.
const char* TypeName(EJsonType Type);
} // namespace FJson
