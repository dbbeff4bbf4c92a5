/*
 * Exercises JSON parsing, writing, file loading and the filling of structs from JSON, comparing
 * exact results, error positions and log lines. Most record tests push text through ParseOrFail
 * into an FJsonValue, hand it to JsonToRecord, and compare the struct with one built from the same
 * defaults. Problems that do not stop a read show up only in the log, so an FJsonWarnings object
 * has to be alive before the call whose messages are checked. The sample structs carry non-zero
 * defaults, which lets a test tell a field left alone from a field overwritten with zero.
 */
#include "Core/Paths.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace
{
enum class ETestMood : uint8
{
    Calm,
    Angry,
    Sleepy,
};
} // namespace
// Stands outside the anonymous namespace, which is closed before it and reopened after it, so the
// macro expands at global scope. The listed names match the values 0, 1 and 2; the tests read 2 as
// Sleepy and expect 3 to be refused.
UENUM_NAMES(ETestMood, Calm, Angry, Sleepy)

namespace
{
struct FTestStage
{
    std::string Name = "stage";
    int32 Hits = 1;
    bool operator==(const FTestStage&) const = default;
    UPROPERTIES(Name, Hits)
};

// Holds one field for each kind of value the reader is tested on. Changing a default here changes
// what the tests expect, because the expected records start from the same defaults.
struct FTestRecord
{
    bool bEnabled = true;
    int32 Count = 5;
    uint8 Small = 7;
    int64 Big = 1;
    float Speed = 1.5f;
    double Weight = 2.25;
    std::string Label = "label";
    FName Tag = "Tag";
    ETestMood Mood = ETestMood::Calm;
    FVector Offset = {1, 2, 3};
    FVector2D Size = {4, 5};
    FRotator Turn = {10, 20, 30};
    FLinearColor Tint = {0.25f, 0.5f, 0.75f, 0.5f};
    FColor Paint = {10, 20, 30, 40};
    FTestStage Stage;
    std::vector<FTestStage> Stages;
    OrderedMap<std::string, int32> Scores;
    std::vector<FName> Tags;
    // Compares member by member with exact floating-point equality. A NaN that got into a field
    // would make the record unequal even to itself, and the last check of
    // FreeFormNumbersFollowTheSameRule relies on that.
    bool operator==(const FTestRecord&) const = default;
    // The order of this list is the order in which the keys are written, and
    // WritesFieldsInOrderAndReadsBackEqual spells it out again. A new field has to be added in
    // both places.
    UPROPERTIES(bEnabled, Count, Small, Big, Speed, Weight, Label, Tag, Mood, Offset, Size, Turn, Tint, Paint,
                Stage, Stages, Scores, Tags)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FTestRecord. A failed comparison then prints compact JSON instead of raw bytes.
void PrintTo(const FTestRecord& Record, std::ostream* Out)
{
    *Out << FJson::Write(RecordToJson(Record), false);
}

// Speed and Count are pulled to the nearest limit when out of range, Seconds is refused and keeps
// its old value, and Free has no range, so only the limits of float apply to it.
struct FTestRanged
{
    float Speed = 100.f;
    float Seconds = 2.f;
    int32 Count = 3;
    float Free = 1.f;
    bool operator==(const FTestRanged&) const = default;
    UPROPERTIES(Speed, Seconds, Count, Free)
    UPROPERTY_RANGES({"Speed", 0, 5000}, {"Seconds", 0, 60, EFieldRangeRule::Refuse}, {"Count", 1, 10})
};

struct FTestWithPointers
{
    int32 Kept = 1;
    int32* Raw = nullptr;
    std::function<void()> OnDone;
    UPROPERTIES(Kept, Raw, OnDone)
};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
// function that returns one. After a parse failure the test is marked failed but goes on with the
// value that Parse left.
FJsonValue ParseOrFail(std::string_view Text)
{
    FJsonValue Value;
    std::string Error;
    EXPECT_TRUE(FJson::Parse(Text, Value, Error)) << Error;
    return Value;
}

// Collects log lines for as long as it is in scope: the constructor registers the object as a sink
// and the destructor removes it. Tests that loop over cases create one per pass, so counts do not
// carry over.
class FJsonWarnings : public FLogSink
{
public:
    FJsonWarnings() { FLog::AddSink(this); }
    ~FJsonWarnings() override { FLog::RemoveSink(this); }
    void Write(const FLogCategory& Category, ELogVerbosity Verbosity, const std::string& Line) override
    {
        // The category is matched by address, so lines from other categories are ignored even if
        // they arrive while a test runs.
        if (&Category == &LogJson && Verbosity == ELogVerbosity::Warning)
        {
            Lines.push_back(Line);
        }
        if (&Category == &LogJson && Verbosity == ELogVerbosity::Error)
        {
            Errors.push_back(Line);
        }
    }
    std::vector<std::string> Lines;
    std::vector<std::string> Errors;
};
} // namespace

TEST(JsonParse, ErrorsSayWhere)
{
    struct FCase
    {
        const char* Text;
        const char* Where;
    };
    // Columns count from 1, and input that ends too early is reported one past its last character:
    // "[1, 2" has five characters, so the error is at column 6. A bad escape is reported at the
    // letter after the backslash, column 4 in the last case.
    const FCase Cases[] = {
        {"{\n  \"a\": 1,\n}", "line 3, column 1: "},
        {"[1, 2", "line 1, column 6: "},
        {"{\"a\" 1}", "line 1, column 6: "},
        {"[1] x", "line 1, column 5: "},
        {"", "line 1, column 1: "},
        {"[\"\\q\"]", "line 1, column 4: "},
    };
    for (const FCase& Case : Cases)
    {
        // Starts as a number so that the null check below proves that a failed Parse resets the
        // output.
        FJsonValue Out(3);
        std::string Error;
        EXPECT_FALSE(FJson::Parse(Case.Text, Out, Error)) << Case.Text;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // The wording after the position is left open, and the next check only asks that there is
        // some.
        EXPECT_EQ(Error.rfind(Case.Where, 0), 0u) << Case.Text << " -> " << Error;
        EXPECT_GT(Error.size(), std::string(Case.Where).size()) << "no message: " << Error;
        EXPECT_TRUE(Out.IsNull());
    }
}

TEST(JsonParse, RefusesNestingTooDeep)
{
    // The text before the first bracket of the run is 16 characters long. The object is level 1
    // and the bracket at column 17 is level 2, so level 513 opens at column 17 + 511 = 528. The
    // two brackets inside the string must not count, or the reported column would be smaller.
    const std::string Text = "{\"a\": \"[[\", \"b\":" + std::string(600, '[') + std::string(600, ']') + "}";
    FJsonValue Out;
    std::string Error;
    EXPECT_FALSE(FJson::Parse(Text, Out, Error));
    EXPECT_EQ(Error, "line 1, column 528: nesting deeper than 512 levels");
}

TEST(JsonParse, RefusesNumbersNoDoubleHolds)
{
    FJsonValue Out;
    std::string Error;
    // The quoted "1e999" is a string and passes, while the bare -1e400 fails. The reported column
    // 16 is the last character of that number, which starts at column 11.
    EXPECT_FALSE(FJson::Parse("{\"a\": \"1e999\",\n \"b\": [1, -1e400]}", Out, Error));
    EXPECT_EQ(Error, "line 2, column 16: number overflow parsing '-1e400'");
    // The long integer does not fit in 64 bits but is accepted, since a double can hold it with
    // rounding. Only magnitudes beyond the range of double are refused.
    EXPECT_TRUE(FJson::Parse("[1e308, 123456789012345678901234]", Out, Error)) << Error;
}

TEST(JsonParse, QuotesAtMostAShortPieceOfWhatItLastRead)
{
    FJsonValue Out;
    std::string Error;
    // The broken escape comes after 100000 characters of the same string, so an error that quoted
    // the whole token would be far over the limit.
    EXPECT_FALSE(FJson::Parse("[\"" + std::string(100000, 'x') + "\\u12\"]", Out, Error));
    EXPECT_LT(Error.size(), 400u) << Error;
}

TEST(JsonParse, KeepsDuplicateKeysInOrderAndFindsTheLast)
{
    const FJsonValue Value = ParseOrFail(R"({"speed":1,"Other":true,"Speed":2})");
    ASSERT_EQ(Value.AsObject().size(), 3u);
    EXPECT_EQ(Value.AsObject()[0].first, "speed");
    // Lookup ignores case and the later entry wins, so any spelling of the key gives 2. The
    // earlier entry still stays in the object and is written out again below.
    EXPECT_EQ(Value.Find("SPEED")->AsNumber(), 2);
    EXPECT_EQ(Value.GetNumber("speed", 0), 2);
    EXPECT_EQ(FJson::Write(Value, false), R"({"speed":1,"Other":true,"Speed":2})");
}

TEST(JsonValue, WrongTypesAnswerFallbacks)
{
    const FJsonValue Value = ParseOrFail(R"({"n": 4, "s": "text", "a": [1, 2]})");
    EXPECT_EQ(Value.GetString("n", "fallback"), "fallback");
    EXPECT_EQ(Value.GetNumber("s", -1), -1);
    EXPECT_TRUE(Value.GetBool("missing", true));
    EXPECT_EQ(Value.GetArray("a").size(), 2u);
    EXPECT_TRUE(Value.GetArray("s").empty());
    // Find on a value that is not an object gives a null pointer, whereas the typed getters give a
    // fallback or an empty value. The result of Find therefore has to be checked wherever a key
    // may be absent.
    EXPECT_EQ(Value.Find("a")->Find("n"), nullptr);
    EXPECT_EQ(Value.Find("n")->AsString(), "");
    EXPECT_FALSE(Value.Find("s")->AsBool());
    EXPECT_TRUE(Value.Find("s")->AsObject().empty());
}

TEST(JsonValue, SetReplacesTheLastMatchIgnoringCase)
{
    FJsonValue Value = ParseOrFail(R"({"speed":1,"Speed":2})");
    // The matched entry takes the new spelling as well as the new value and keeps its position;
    // the earlier "speed" entry is left alone.
    Value.Set("SPEED", FJsonValue(3));
    Value.Set("Name", FJsonValue("x"));
    EXPECT_EQ(FJson::Write(Value, false), R"({"speed":1,"SPEED":3,"Name":"x"})");

    FJsonWarnings Warnings;
    FJsonValue Array;
    Array.Push(FJsonValue(true));
    // Setting a key on an array changes nothing and logs one warning, so the array is not turned
    // into an object.
    Array.Set("Key", FJsonValue(1));
    EXPECT_EQ(FJson::Write(Array, false), "[true]");
    EXPECT_EQ(Warnings.Lines.size(), 1u);
}

TEST(JsonWrite, PrettyLayout)
{
    FJsonValue Value = FJsonValue::MakeObject();
    Value.Set("a", FJsonValue(3));
    FJsonValue List = FJsonValue::MakeArray();
    List.Push(FJsonValue(0.1));
    List.Push(FJsonValue(-2.5));
    Value.Set("b", List);
    Value.Set("c", FJsonValue::MakeObject());
    Value.Set("d", FJsonValue::MakeArray());
    Value.Set("e", FJsonValue("q\"\\\n\x01/"));
    Value.Set("f", FJsonValue());
    EXPECT_EQ(FJson::Write(Value), "{\n"
                                   "  \"a\": 3,\n"
                                   "  \"b\": [\n"
                                   "    0.1,\n"
                                   "    -2.5\n"
                                   "  ],\n"
                                   "  \"c\": {},\n"
                                   "  \"d\": [],\n"
                                   "  \"e\": \"q\\\"\\\\\\n\\u0001/\",\n"
                                   "  \"f\": null\n"
                                   "}");
}

TEST(JsonWrite, NumbersReadBackExactly)
{
    // The values need up to 17 significant digits, or lie beyond 2^53 where not every integer has
    // its own double, so a writer with a fixed short precision would fail the equality check.
    for (const double Number : {0.1, 1.0 / 3.0, 1e-300, -7.0, 123456789012345678.0, 4.5e15, 1e300})
    {
        const std::string Text = FJson::Write(FJsonValue(Number));
        EXPECT_EQ(ParseOrFail(Text).AsNumber(), Number) << Text;
    }
    EXPECT_EQ(FJson::Write(FJsonValue(100000000)), "100000000");
    // Negative zero loses its sign in the text. It stays out of the loop above because 0 == -0.0
    // would hide the difference.
    EXPECT_EQ(FJson::Write(FJsonValue(-0.0)), "0");
}

TEST(JsonWrite, Utf8PassesThrough)
{
    const std::string Text = "Grüße – 日本 \xF0\x9F\x98\x80";
    // In the raw string the escapes reach the parser unchanged. The surrogate pair must be joined
    // into one code point, giving the four bytes F0 9F 98 80 and not two separate three-byte
    // sequences.
    const FJsonValue Value = ParseOrFail(R"(["Grüße – 日本 \ud83d\ude00"])");
    EXPECT_EQ(Value.AsArray()[0].AsString(), Text);
    EXPECT_EQ(FJson::Write(Value, false), "[\"" + Text + "\"]");
}

TEST(JsonFile, SavesAndLoadsWithErrorsNamingThePath)
{
    const std::string Folder = testing::TempDir() + "JsonFileTest/";
    // Clears what an aborted run may have left. It also means the folder does not exist when
    // SaveFile runs, so the save has to create it.
    std::filesystem::remove_all(Folder);
    const FJsonValue Value = ParseOrFail(R"({"a": [1, "two", {"b": null}]})");
    ASSERT_TRUE(FJson::SaveFile(Value, Folder + "Out.json"));

    FJsonValue Loaded;
    std::string Error;
    EXPECT_TRUE(FJson::LoadFile(Folder + "Out.json", Loaded, Error)) << Error;
    EXPECT_EQ(Loaded, Value);

    EXPECT_FALSE(FJson::LoadFile(Folder + "Missing.json", Loaded, Error));
    EXPECT_EQ(Error, "cannot read " + Folder + "Missing.json");

    FFileHelper::SaveStringToFile("{\n  oops\n}\n", Folder + "Broken.json");
    EXPECT_FALSE(FJson::LoadFile(Folder + "Broken.json", Loaded, Error));
    EXPECT_EQ(Error.rfind(Folder + "Broken.json: line 2, column 3: ", 0), 0u) << Error;
    std::filesystem::remove_all(Folder);
}

// Each case applies its lambda to a default record and compares the whole struct, so a field that
// changes without being named in the case fails too.
TEST(JsonRecord, ReadsByFieldName)
{
    struct FCase
    {
        const char* Name;
        const char* Json;
        std::function<void(FTestRecord&)> Expect;
        // Rows that leave this out expect no warnings at all, so ignored unknown keys and absent
        // fields must stay silent.
        size_t Warnings = 0;
    };
    const FCase Cases[] = {
        {"keys ignore case", R"({"COUNT": 9, "label": "x", "BENABLED": false})",
         [](FTestRecord& R)
         {
             R.Count = 9;
             R.Label = "x";
             R.bEnabled = false;
         }},
        {"last of two keys differing in case wins", R"({"count": 1, "Count": 2})",
         [](FTestRecord& R) { R.Count = 2; }},
        {"unknown keys are ignored", R"({"Nope": 1, "Stage2": {}})", [](FTestRecord&) {}},
        {"absent fields keep their defaults", "{}", [](FTestRecord&) {}},
        {"wrong types keep the field",
         R"({"bEnabled": 1, "Count": "9", "Label": 5, "Tag": false, "Offset": "up", "Stage": [], "Stages": {},
             "Scores": [], "Speed": true})",
         [](FTestRecord&) {}, 9},
        {"numbers truncate toward zero", R"({"Count": -2.7, "Small": 255.9, "Big": 5e12})",
         [](FTestRecord& R)
         {
             // Truncation gives -2 where rounding down would give -3. It also happens before the
             // range check: 255.9 becomes 255 and fits a uint8, while 256 in the next case is
             // refused. 5e12 is too big for int32 but fits int64.
             R.Count = -2;
             R.Small = 255;
             R.Big = 5000000000000;
         }},
        {"integers out of range are wrong", R"({"Small": 256, "Count": 3e9})", [](FTestRecord&) {}, 2},
        {"enum by name ignoring case", R"({"Mood": "angry"})",
         [](FTestRecord& R) { R.Mood = ETestMood::Angry; }},
        {"enum by number", R"({"Mood": 2})", [](FTestRecord& R) { R.Mood = ETestMood::Sleepy; }},
        {"enum unknown name", R"({"Mood": "Furious"})", [](FTestRecord&) {}, 1},
        {"enum number out of range", R"({"Mood": 3})", [](FTestRecord&) {}, 1},
        {"nested record reads in place", R"({"Stage": {"hits": 4}})",
         [](FTestRecord& R) { R.Stage.Hits = 4; }},
        {"array of records skips bad elements", R"({"Stages": [{"Name": "a"}, 7, {"Hits": 3}]})",
         [](FTestRecord& R) {
             // The 7 is dropped with a warning and leaves no gap, so the third element lands at
             // index 1. Fields missing from an element take the FTestStage defaults, here Hits 1
             // and Name "stage".
             R.Stages = {{"a", 1}, {"stage", 3}};
         },
         1},
        {"ordered map keeps file order", R"({"Scores": {"zeta": 1, "alpha": 2, "Mid": 3, "mid": 4}})",
         [](FTestRecord& R)
         {
             // Map keys keep their case, unlike field names, so "Mid" and "mid" are two entries.
             R.Scores.Add("zeta", 1);
             R.Scores.Add("alpha", 2);
             R.Scores.Add("Mid", 3);
             R.Scores.Add("mid", 4);
         }},
        {"vector as object keeps missing components",
         R"({"Offset": {"x": 10, "Z": 30}, "Turn": {"yaw": 90}})",
         [](FTestRecord& R)
         {
             // Y is absent and stays at its default 2. Component names ignore case, as field names
             // do.
             R.Offset = {10, 2, 30};
             R.Turn.Yaw = 90;
         }},
        {"vector as array", R"({"Offset": [4, 5, 6], "Size": [7, 8]})",
         [](FTestRecord& R)
         {
             // In array form the count has to match. The next case gives two numbers to the
             // three-component Offset, which leaves the whole vector unchanged and logs a warning.
             R.Offset = {4, 5, 6};
             R.Size = {7, 8};
         }},
        {"vector with a bad component or count", R"({"Offset": [4, 5], "Size": {"X": "1"}})",
         [](FTestRecord&) {}, 2},
        {"colours keep absent alpha", R"({"Tint": {"r": 1}, "Paint": [1, 2, 3]})",
         [](FTestRecord& R)
         {
             // Colours are the exception to the matching count: three numbers are accepted and
             // alpha stays at its default, 40 for Paint. In Tint only R changes, giving 1, 0.5,
             // 0.75, 0.5.
             R.Tint.R = 1;
             R.Paint = {1, 2, 3, 40};
         }},
        {"colour bytes out of range", R"({"Paint": {"R": 256}})", [](FTestRecord&) {}, 1},
        {"names", R"({"Tag": "none", "Tags": ["a", "B", 3]})",
         [](FTestRecord& R)
         {
             // The lower-case text "none" reads as the empty name. In the array the number 3 is
             // skipped with the one expected warning.
             R.Tag = NAME_None;
             R.Tags = {FName("a"), FName("B")};
         },
         1},
    };
    for (const FCase& Case : Cases)
    {
        FJsonWarnings Warnings;
        FTestRecord Read;
        JsonToRecord(ParseOrFail(Case.Json), Read, "Test.json");
        FTestRecord Expected;
        Case.Expect(Expected);
        EXPECT_EQ(Read, Expected) << Case.Name;
        EXPECT_EQ(Warnings.Lines.size(), Case.Warnings) << Case.Name;
    }
}

TEST(JsonRecord, WarningsNameTheFieldPath)
{
    FJsonWarnings Warnings;
    FTestRecord Read;
    JsonToRecord(ParseOrFail(R"({"Stages": [{"Hits": "x"}], "Scores": {"a": true}})"), Read, "Test.json");
    // A root that is not an object leaves the record as the first call filled it and logs a single
    // line without a field path.
    JsonToRecord(FJsonValue(3), Read, "Other.json");
    FTestRecord Expected;
    // An array element that is an object is kept even when its field is bad, so one default stage
    // appears. The bad map value adds no entry, and Scores stays empty.
    Expected.Stages = {FTestStage{}};
    EXPECT_EQ(Read, Expected);
    EXPECT_EQ(
        Warnings.Lines,
        (std::vector<std::string>{
            "Test.json: field Stages[0].Hits expects a number from -2147483648 to 2147483647; the value is "
            "ignored",
            "Test.json: field Scores.a expects a number from -2147483648 to 2147483647; the value is ignored",
            "Other.json: expects an object of fields; nothing is read"}));
}

TEST(JsonRecord, WritesFieldsInOrderAndReadsBackEqual)
{
    // Each field gets a value different from its default. A field that was not written or not read
    // back would otherwise still compare equal at the end.
    FTestRecord Record;
    Record.bEnabled = false;
    Record.Count = -12;
    Record.Small = 200;
    Record.Big = 1234567890123;
    Record.Speed = 0.1f;
    Record.Weight = 1.0 / 3.0;
    Record.Label = "Grüße \"quoted\"\n";
    Record.Tag = "Boss";
    Record.Mood = ETestMood::Sleepy;
    Record.Offset = {-1.5, 0, 1e-3};
    Record.Size = {640, 360};
    // The yaw of 370 checks that angles are stored and written as given, not wrapped to 10.
    Record.Turn = {-10, 370, 0.25};
    Record.Tint = {0.1f, 0.2f, 0.3f, 0.4f};
    Record.Paint = {0, 128, 255, 1};
    Record.Stage = {"first", 9};
    Record.Stages = {{"a", 1}, {"b", 2}};
    Record.Scores.Add("zeta", 1);
    Record.Scores.Add("Zeta", 2);
    Record.Tags = {FName("x"), FName()};

    const FJsonValue Written = RecordToJson(Record);
    std::vector<std::string> Keys;
    for (const auto& [Key, Value] : Written.AsObject())
    {
        Keys.push_back(Key);
    }
    EXPECT_EQ(Keys, (std::vector<std::string>{"bEnabled", "Count", "Small", "Big", "Speed", "Weight", "Label",
                                              "Tag", "Mood", "Offset", "Size", "Turn", "Tint", "Paint",
                                              "Stage", "Stages", "Scores", "Tags"}));
    EXPECT_EQ(FJson::Write(*Written.Find("Turn"), false), R"({"Pitch":-10,"Yaw":370,"Roll":0.25})");
    // The float 0.1f widened to double is about 0.10000000149, so the writer has to use the
    // shortest text that identifies the float to get "0.1".
    EXPECT_EQ(FJson::Write(*Written.Find("Speed"), false), "0.1");
    EXPECT_EQ(Written.GetString("Mood"), "Sleepy");

    FTestRecord Read;
    JsonToRecord(ParseOrFail(FJson::Write(Written)), Read, "RoundTrip");
    EXPECT_EQ(Read, Record);
}

TEST(JsonRecord, SkipsFieldsWithoutJsonForm)
{
    FJsonWarnings Warnings;
    FTestWithPointers Record;
    // Raw and OnDone are in the property list but have types that JSON cannot express. Reading
    // passes over their keys without a warning, and writing leaves them out.
    JsonToRecord(ParseOrFail(R"({"Kept": 2, "Raw": 5, "OnDone": "x"})"), Record, "Test.json");
    EXPECT_EQ(Record.Kept, 2);
    EXPECT_EQ(Record.Raw, nullptr);
    EXPECT_TRUE(Warnings.Lines.empty());
    EXPECT_EQ(FJson::Write(RecordToJson(Record), false), R"({"Kept":2})");
}

TEST(JsonRecord, NumbersOutOfTheirRangeAreClampedOrRefusedByName)
{
    struct FCase
    {
        const char* Json;
        FTestRanged Expected;
        std::vector<std::string> Warnings;
    };
    // Limits are inclusive, so 60 and 10 pass without a warning. The range is applied before
    // narrowing: 1e308 is clamped to 5000 in Speed, but in Free, which has no range, it does not
    // fit a float and is ignored. Warnings follow the order of the struct's fields and not of the
    // JSON keys, so Speed is reported before Seconds although Seconds comes first in the text.
    const FCase Cases[] = {
        {R"({"Speed": 250, "Seconds": 60, "Count": 10})", {250.f, 60.f, 10, 1.f}, {}},
        {R"({"Speed": 1e308, "Count": -4})",
         {5000.f, 2.f, 1, 1.f},
         {"Ranged.json: field Speed is 1e+308, outside its range 0 to 5000; clamped to 5000",
          "Ranged.json: field Count is -4, outside its range 1 to 10; clamped to 1"}},
        {R"({"Seconds": 1e22, "Speed": -1})",
         {0.f, 2.f, 3, 1.f},
         {"Ranged.json: field Speed is -1, outside its range 0 to 5000; clamped to 0",
          "Ranged.json: field Seconds is 1e+22, outside its range 0 to 60; the value is refused"}},
        {R"({"Free": 1e308, "Speed": "fast"})",
         {},
         {"Ranged.json: field Speed expects a number; the value is ignored",
          "Ranged.json: field Free expects a number; the value is ignored"}},
    };
    for (const FCase& Case : Cases)
    {
        FJsonWarnings Warnings;
        FTestRanged Read;
        JsonToRecord(ParseOrFail(Case.Json), Read, "Ranged.json");
        EXPECT_EQ(Read, Case.Expected) << Case.Json;
        EXPECT_EQ(Warnings.Lines, Case.Warnings) << Case.Json;
    }
}

TEST(JsonRecord, FreeFormNumbersFollowTheSameRule)
{
    FJsonWarnings Warnings;
    // No rule is given, so the default applies, which is to clamp.
    const FFieldRange Gravity{"gravity", 1, 100000};
    const FJsonReadSite Site{"Moves.json", "profiles.A.gravity"};
    double Out = 7;
    // A clamped value still counts as read: the call returns true and stores the limit, 0 becoming
    // 1.
    EXPECT_TRUE(JsonReadNumber(FJsonValue(0.0), Gravity, Site, Out));
    EXPECT_EQ(Out, 1);
    // Set back to 7 so that the check after the three refused reads shows that none of them wrote
    // to the output.
    Out = 7;
    EXPECT_FALSE(JsonReadNumber(FJsonValue(), Gravity, Site, Out));
    EXPECT_FALSE(JsonReadNumber(FJsonValue(std::nan("")), Gravity, Site, Out));
    // Infinity is refused and not clamped to 100000. The value is built in code because the parser
    // rejects numbers that overflow.
    EXPECT_FALSE(JsonReadNumber(FJsonValue(HUGE_VAL), Gravity, Site, Out));
    EXPECT_EQ(Out, 7);
    EXPECT_EQ(Warnings.Lines,
              (std::vector<std::string>{
                  "Moves.json: field profiles.A.gravity is 0, outside its range 1 to 100000; clamped to 1",
                  "Moves.json: field profiles.A.gravity expects a number; the value is ignored",
                  "Moves.json: field profiles.A.gravity is not a finite number; the value is ignored",
                  "Moves.json: field profiles.A.gravity is not a finite number; the value is ignored"}));

    FTestRecord Record;
    FJsonValue Infinite = FJsonValue::MakeObject();
    Infinite.Set("Speed", FJsonValue(HUGE_VAL));
    FJsonValue Components = FJsonValue::MakeArray();
    Components.Push(FJsonValue(1.0));
    // One bad component rejects the whole vector, so the valid 1 and 3 beside it must not be
    // stored either.
    Components.Push(FJsonValue(std::nan("")));
    Components.Push(FJsonValue(3.0));
    Infinite.Set("Offset", Components);
    JsonToRecord(Infinite, Record, "x");
    EXPECT_EQ(Record, FTestRecord{}) << "no NaN or infinity enters a record";
}

TEST(JsonDataFile, OneErrorNamesTheFileAndWhatIsWrong)
{
    const std::string Folder = testing::TempDir() + "JsonDataFileTest/";
    // Needed because an ofstream does not create missing folders.
    std::filesystem::create_directories(Folder);
    struct FCase
    {
        const char* Name;
        std::string Text;
        const char* Error;
    };
    const FCase Cases[] = {
        {"truncated.json", "{\"a\": [1,", "truncated.json: line 1, column 10: "},
        {"array.json", "[1, 2]",
         "array.json: the root is an array, expected an object; keeping the current values"},
        {"empty.json", "", "empty.json: line 1, column 1: "},
        {"missing.json", "", "cannot read "},
    };
    for (const FCase& Case : Cases)
    {
        const std::string Path = Folder + Case.Name;
        std::filesystem::remove(Path);
        if (std::string(Case.Name) != "missing.json")
        {
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before LoadDataFile opens it. Binary mode keeps the bytes exactly as given.
            std::ofstream(Path, std::ios::binary) << Case.Text;
        }
        FJsonWarnings Log;
        FJsonValue Root(3);
        EXPECT_FALSE(FJson::LoadDataFile(Path, EJsonType::Object, "Test data", Root)) << Case.Name;
        EXPECT_TRUE(Root.IsNull()) << Case.Name;
        // Asserts instead of expecting because the lines below index the first error, which would
        // be out of bounds if nothing had been logged.
        ASSERT_EQ(Log.Errors.size(), 1u) << Case.Name;
        EXPECT_EQ(Log.Errors[0].rfind("Test data: ", 0), 0u) << Log.Errors[0];
        EXPECT_NE(Log.Errors[0].find(Case.Error), std::string::npos) << Log.Errors[0];
        EXPECT_NE(Log.Errors[0].find(Case.Name), std::string::npos) << Log.Errors[0];
    }

    const FJsonValue Root = ParseOrFail(R"({"rows": {"a": 1}, "list": 3})");
    FJsonWarnings Log;
    EXPECT_NE(FJson::FindRequired(Root, "ROWS", EJsonType::Object, "Test data", "t.json"), nullptr);
    EXPECT_EQ(FJson::FindRequired(Root, "list", EJsonType::Array, "Test data", "t.json"), nullptr);
    // The optional last argument is the path of the parent object and is put before the key,
    // giving "rows.b" in the message.
    EXPECT_EQ(FJson::FindRequired(*Root.Find("rows"), "b", EJsonType::Array, "Test data", "t.json", "rows"),
              nullptr);
    // Comparing the full list also proves that the successful lookup of "ROWS" logged no error.
    EXPECT_EQ(Log.Errors,
              (std::vector<std::string>{
                  "Test data: t.json: list is a number, expected an array; keeping the current values",
                  "Test data: t.json: rows.b is missing (expected an array); keeping the current values"}));
    std::filesystem::remove_all(Folder);
}
