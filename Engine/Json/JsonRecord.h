// Records read from and written to JSON by field name, through the field list of UPROPERTIES.
//
// Reading: keys match field names ignoring case and the last matching key wins; unknown keys are
// ignored; absent fields keep their values; a value of the wrong type leaves its field unchanged and
// logs one warning naming the field. Writing: an object with every field in declared order.
//
// Each field type reads and writes through TJsonField<T>; a type without one (object pointers,
// delegates, raw pointers) is skipped by both directions. To add a type, write
// template <> struct TJsonField<FYourType> with
//   static bool Read(const FJsonValue& Value, T& Out);   // false: wrong value, Out untouched
//   static FJsonValue Write(const T& In);
//   static const char* Kind();                            // "a number", for the warning
// A container type takes a third Read parameter, const FJsonReadSite&, and reads its elements with
// JsonReadValue so that each bad element is named in its own warning.
//
// Numbers: NaN and infinities never read. A number field may declare its sane range beside its
// record's field list with UPROPERTY_RANGES (for a vector or rotator, a range for each component);
// a value outside is clamped or refused with a warning naming the file, the field and the value. Loaders of
// free-form tables use JsonReadNumber with the same ranges.
#pragma once

#include "Core/Algo.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Fields.h"
#include "Json/Json.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Where a value being read sits, for warnings: the file (or other context) and the field path
// inside it, such as "Phases[2].Speed".
struct FJsonReadSite
{
    const char* Context = "";
    std::string Path;

    FJsonReadSite Field(const char* Name) const;
    FJsonReadSite Element(size_t Index) const;
    FJsonReadSite Entry(const std::string& Key) const;
};

template <class T> struct TJsonField
{
};

template <class T>
concept CJsonReads = requires(const FJsonValue& Value, T& Out)
{
    TJsonField<T>::Read(Value, Out);
};
template <class T>
concept CJsonReadsAt = requires(const FJsonValue& Value, T& Out, const FJsonReadSite& Site)
{
    TJsonField<T>::Read(Value, Out, Site);
};
// A type with a JSON form; fields of other types are skipped.
template <class T>
concept CJsonField = requires(const T& In)
{
    TJsonField<T>::Write(In);
    TJsonField<T>::Kind();
    requires CJsonReads<T> || CJsonReadsAt<T>;
};
template <class T>
concept CJsonInteger = std::integral<T> && !std::same_as<T, bool>;
template <class E>
concept CJsonEnum = std::is_enum_v<E> && TEnumNames<E>::bDeclared;

namespace VordelJson
{
void WarnIgnored(const FJsonReadSite& Site, const char* Kind);
// How many values have been ignored so far in this run; a record read is clean when it adds none.
uint64 IgnoredValueCount();
// The double whose shortest text is the float's shortest text, so 0.1f is written as 0.1.
double FloatToNumber(float Value);
bool ReadEnumIndex(const FJsonValue& Value, const std::vector<std::string>& Names, size_t& OutIndex);
std::string EnumKind(const char* TypeName, const std::vector<std::string>& Names);
std::string IntegerKind(long long Min, unsigned long long Max);
const FFieldRange* FindRange(std::span<const FFieldRange> Ranges, const char* Field);
// The number to store for Value under Range: false (with a warning) when it is refused.
bool ApplyRange(double Value, const FFieldRange& Range, const FJsonReadSite& Site, double& Out);
// A range declared for a vector or rotator field bounds each of its components.
bool ApplyRangeToComponents(FVector& Value, const FFieldRange& Range, const FJsonReadSite& Site);
bool ApplyRangeToComponents(FRotator& Value, const FFieldRange& Range, const FJsonReadSite& Site);
} // namespace VordelJson

// A number for a free-form table: true with Out set when Value is a finite number (clamped into
// Range when the range clamps); otherwise a warning names the site and Out is untouched.
bool JsonReadNumber(const FJsonValue& Value, const FFieldRange& Range, const FJsonReadSite& Site,
                    double& Out);

// Reads one value into Out, or warns at Site and leaves Out unchanged.
template <CJsonField T> bool JsonReadValue(const FJsonValue& Value, T& Out, const FJsonReadSite& Site)
{
    bool bRead = false;
    if constexpr (CJsonReadsAt<T>)
    {
        bRead = TJsonField<T>::Read(Value, Out, Site);
    }
    else
    {
        bRead = TJsonField<T>::Read(Value, Out);
    }
    if (!bRead)
    {
        VordelJson::WarnIgnored(Site, TJsonField<T>::Kind());
    }
    return bRead;
}

namespace VordelJson
{
template <class T> std::span<const FFieldRange> RangesOf()
{
    if constexpr (requires { T::FieldRanges(); })
    {
        return T::FieldRanges();
    }
    else
    {
        return {};
    }
}

template <class T> void ReadFields(const FJsonValue& Object, T& Record, const FJsonReadSite& Site)
{
    const std::span<const FFieldRange> Ranges = RangesOf<T>();
    Record.VisitFields(
        [&](const char* Name, auto& Member)
        {
            using F = std::remove_cvref_t<decltype(Member)>;
            if constexpr (CJsonField<F> && !std::is_const_v<std::remove_reference_t<decltype(Member)>>)
            {
                const FJsonValue* Value = Object.Find(Name);
                if (!Value)
                {
                    return;
                }
                if constexpr (std::is_same_v<F, FVector> || std::is_same_v<F, FRotator>)
                {
                    const FFieldRange* Range = FindRange(Ranges, Name);
                    F Read = Member;
                    if (Range && JsonReadValue(*Value, Read, Site.Field(Name)) &&
                        ApplyRangeToComponents(Read, *Range, Site.Field(Name)))
                    {
                        Member = Read;
                    }
                    if (Range)
                    {
                        return;
                    }
                }
                if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
                {
                    const FFieldRange* Range = FindRange(Ranges, Name);
                    if (Range && Value->IsNumber())
                    {
                        double Number = 0;
                        if (ApplyRange(Value->AsNumber(), *Range, Site.Field(Name), Number))
                        {
                            JsonReadValue(FJsonValue(Number), Member, Site.Field(Name));
                        }
                        return;
                    }
                }
                JsonReadValue(*Value, Member, Site.Field(Name));
            }
        });
}
} // namespace VordelJson

// True when every value present was read; false when Object is no object or a value was ignored.
template <class T> bool JsonToRecord(const FJsonValue& Object, T& Record, const char* Context)
{
    const FJsonReadSite Site{Context ? Context : "", ""};
    if (!Object.IsObject())
    {
        UE_LOG(LogJson, Warning, "%s: expects an object of fields; nothing is read", Site.Context);
        return false;
    }
    const uint64 IgnoredBefore = VordelJson::IgnoredValueCount();
    VordelJson::ReadFields(Object, Record, Site);
    return VordelJson::IgnoredValueCount() == IgnoredBefore;
}

template <class T> FJsonValue RecordToJson(const T& Record)
{
    FJsonValue Object = FJsonValue::MakeObject();
    Record.VisitFields(
        [&](const char* Name, const auto& Member)
        {
            using F = std::remove_cvref_t<decltype(Member)>;
            if constexpr (CJsonField<F>)
            {
                Object.Add(Name, TJsonField<F>::Write(Member));
            }
        });
    return Object;
}

template <> struct TJsonField<bool>
{
    static bool Read(const FJsonValue& Value, bool& Out);
    static FJsonValue Write(const bool& In) { return FJsonValue(In); }
    static const char* Kind() { return "a boolean"; }
};

// Numbers are truncated toward zero; a number outside the type's range is a wrong value.
template <CJsonInteger T> struct TJsonField<T>
{
    static bool Read(const FJsonValue& Value, T& Out)
    {
        if (!Value.IsNumber())
        {
            return false;
        }
        const double Whole = std::trunc(Value.AsNumber());
        // max() + 1 is a power of two, so the upper bound is exact even for 64-bit types.
        if (!(Whole >= static_cast<double>(std::numeric_limits<T>::min()) &&
              Whole < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
        {
            return false;
        }
        Out = static_cast<T>(Whole);
        return true;
    }
    static FJsonValue Write(const T& In) { return FJsonValue(static_cast<double>(In)); }
    static const char* Kind()
    {
        static const std::string Text =
            VordelJson::IntegerKind(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return Text.c_str();
    }
};

template <std::floating_point T> struct TJsonField<T>
{
    static bool Read(const FJsonValue& Value, T& Out)
    {
        if (!Value.IsNumber() || !std::isfinite(Value.AsNumber()) ||
            std::fabs(Value.AsNumber()) > std::numeric_limits<T>::max())
        {
            return false;
        }
        Out = static_cast<T>(Value.AsNumber());
        return true;
    }
    static FJsonValue Write(const T& In)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            return FJsonValue(VordelJson::FloatToNumber(In));
        }
        else
        {
            return FJsonValue(static_cast<double>(In));
        }
    }
    static const char* Kind() { return "a number"; }
};

template <> struct TJsonField<std::string>
{
    static bool Read(const FJsonValue& Value, std::string& Out);
    static FJsonValue Write(const std::string& In) { return FJsonValue(In); }
    static const char* Kind() { return "a string"; }
};

// "None" and "" read as the empty name, so a written empty name reads back empty.
template <> struct TJsonField<FName>
{
    static bool Read(const FJsonValue& Value, FName& Out);
    static FJsonValue Write(const FName& In) { return FJsonValue(In.ToString()); }
    static const char* Kind() { return "a name"; }
};

// A value name (case ignored) or its number; anything else is a wrong value.
template <CJsonEnum E> struct TJsonField<E>
{
    static bool Read(const FJsonValue& Value, E& Out)
    {
        size_t Index = 0;
        if (!VordelJson::ReadEnumIndex(Value, TEnumNames<E>::Names(), Index))
        {
            return false;
        }
        Out = static_cast<E>(Index);
        return true;
    }
    static FJsonValue Write(const E& In)
    {
        const auto& Names = TEnumNames<E>::Names();
        const int64 Index = static_cast<int64>(In);
        return Index >= 0 && Index < static_cast<int64>(Names.size()) ? FJsonValue(Names[Index])
                                                                      : FJsonValue(Index);
    }
    static const char* Kind()
    {
        static const std::string Text =
            VordelJson::EnumKind(TEnumNames<E>::TypeName(), TEnumNames<E>::Names());
        return Text.c_str();
    }
};

// Vectors, rotators and colours read an object of named components (keys case ignored, missing
// components kept) or an array of all components in order; they are written as objects.
template <> struct TJsonField<FVector>
{
    static bool Read(const FJsonValue& Value, FVector& Out);
    static FJsonValue Write(const FVector& In);
    static const char* Kind() { return "a vector {X, Y, Z} or [x, y, z]"; }
};

template <> struct TJsonField<FVector2D>
{
    static bool Read(const FJsonValue& Value, FVector2D& Out);
    static FJsonValue Write(const FVector2D& In);
    static const char* Kind() { return "a vector {X, Y} or [x, y]"; }
};

template <> struct TJsonField<FRotator>
{
    static bool Read(const FJsonValue& Value, FRotator& Out);
    static FJsonValue Write(const FRotator& In);
    static const char* Kind() { return "a rotator {Pitch, Yaw, Roll} or [pitch, yaw, roll]"; }
};

// An array may leave out A.
template <> struct TJsonField<FLinearColor>
{
    static bool Read(const FJsonValue& Value, FLinearColor& Out);
    static FJsonValue Write(const FLinearColor& In);
    static const char* Kind() { return "a colour {R, G, B, A} or [r, g, b, a]"; }
};

template <> struct TJsonField<FColor>
{
    static bool Read(const FJsonValue& Value, FColor& Out);
    static FJsonValue Write(const FColor& In);
    static const char* Kind() { return "a colour {R, G, B, A} or [r, g, b, a] of numbers from 0 to 255"; }
};

// A nested record reads in place, field by field, so its own bad fields are named one by one.
template <VordelFields::HasFields T> struct TJsonField<T>
{
    static bool Read(const FJsonValue& Value, T& Out, const FJsonReadSite& Site)
    {
        if (!Value.IsObject())
        {
            return false;
        }
        VordelJson::ReadFields(Value, Out, Site);
        return true;
    }
    static FJsonValue Write(const T& In) { return RecordToJson(In); }
    static const char* Kind() { return "an object"; }
};

// The array replaces the vector; an element that does not read is skipped with its own warning.
template <CJsonField T> struct TJsonField<std::vector<T>>
{
    static bool Read(const FJsonValue& Value, std::vector<T>& Out, const FJsonReadSite& Site)
    {
        if (!Value.IsArray())
        {
            return false;
        }
        const FJsonValue::FArray& Array = Value.AsArray();
        std::vector<T> Items;
        Items.reserve(Array.size());
        for (size_t I = 0; I < Array.size(); ++I)
        {
            T Item{};
            if (JsonReadValue(Array[I], Item, Site.Element(I)))
            {
                Items.push_back(std::move(Item));
            }
        }
        Out = std::move(Items);
        return true;
    }
    static FJsonValue Write(const std::vector<T>& In)
    {
        FJsonValue Array = FJsonValue::MakeArray();
        for (const auto& Item : In)
        {
            Array.Push(TJsonField<T>::Write(Item));
        }
        return Array;
    }
    static const char* Kind() { return "an array"; }
};

// The object replaces the map, keys as written and in file order; an entry that does not read is
// skipped with its own warning.
template <CJsonField T> struct TJsonField<OrderedMap<std::string, T>>
{
    static bool Read(const FJsonValue& Value, OrderedMap<std::string, T>& Out, const FJsonReadSite& Site)
    {
        if (!Value.IsObject())
        {
            return false;
        }
        OrderedMap<std::string, T> Items;
        for (const auto& [Key, Entry] : Value.AsObject())
        {
            T Item{};
            if (JsonReadValue(Entry, Item, Site.Entry(Key)))
            {
                Items.Add(Key, std::move(Item));
            }
        }
        Out = std::move(Items);
        return true;
    }
    static FJsonValue Write(const OrderedMap<std::string, T>& In)
    {
        FJsonValue Object = FJsonValue::MakeObject();
        for (const auto& [Key, Item] : In)
        {
            Object.Add(Key, TJsonField<T>::Write(Item));
        }
        return Object;
    }
    static const char* Kind() { return "an object"; }
};
