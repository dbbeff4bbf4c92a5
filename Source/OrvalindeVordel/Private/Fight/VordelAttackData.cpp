/*
 * Loads the boss's attack table with its phases, cues, audio, fight settings and umbrella poses
 * from one JSON file, and loads it again while the game runs when the file's time changes. Each
 * row is first prepared on its own: lists sorted by time, missing values filled in, words turned
 * into enums. Rows that name a sequence are then built from the hits and cues of the prepared
 * rows. The new tables replace the old ones together at the end of a load, so a load that fails
 * earlier leaves the old ones in use. The accessors load on first use, and a ticker does the later
 * checks.
 */
#include "Fight/VordelAttackData.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/JsonRecord.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelAttackData)

namespace
{
bool IsOneOfIgnoringCase(const std::string& Text, std::initializer_list<const char*> Options)
{
    for (const char* Option : Options)
    {
        if (Str::EqualsIgnoreCase(Text, Option))
        {
            return true;
        }
    }
    return false;
}

template <class T> void SortByTime(std::vector<T>& Items)
{
    // The sort is stable, so entries with the same time keep the order they have in the file.
    std::stable_sort(Items.begin(), Items.end(),
                     [](const T& A, const T& B) { return A.TimeSeconds < B.TimeSeconds; });
}

// Health thresholds are fractions of the boss's health. A value above 1 was written as a percentage.
void ReadAsFraction(float& Value, const char* Field, const std::string& Owner, const std::string& Path)
{
    // Exactly 1 stays as it is and means full health, while 60 becomes 0.6. One percent therefore
    // has to be written as 0.01.
    if (Value > 1.f)
    {
        const float Fraction = Value / 100.f;
        UE_LOG(LogVordel, Warning, "Attack data: %s in %s of %s reads as a percentage; using %.3f", Field,
               Owner.c_str(), Path.c_str(), Fraction);
        Value = Fraction;
    }
}

// The step cue of a sequence under the sequence's own prefix: "Vordel.B01.Start" becomes
// "<prefix>.B01.Start".
std::string WithCuePrefix(const std::string& Cue, const std::string& Prefix)
{
    // An empty cue stays empty; adding the prefix would turn "no cue" into a name.
    if (Prefix.empty() || Cue.empty())
    {
        return Cue;
    }
    // The 7 characters cut are "Vordel.", matched in any case. A cue without them keeps its whole
    // text behind the prefix.
    const std::string Rest = Str::StartsWithIgnoreCase(Cue, "Vordel.") ? Cue.substr(7) : Cue;
    return Prefix + "." + Rest;
}
} // namespace

// How long the hit can strike, by the first case that fits: a travelling hit lasts its travel
// time, a ring the time it needs to grow to full radius, any other its active time. A ring from
// 100 to 600 cm at 250 cm/s lasts 2 s. The speed counts as at least 1, which keeps the division
// from zero, and no case gives a negative time.
float FAttackHit::GetDuration() const
{
    if (TravelCm > 0.f)
    {
        return FMath::Max(TravelSeconds, 0.f);
    }
    if (Str::EqualsIgnoreCase(Shape, "Ring"))
    {
        return FMath::Max(RingMaxRadiusCm - RadiusCm, 0.f) / FMath::Max(RingSpeedCmPerSec, 1.f);
    }
    return FMath::Max(ActiveSeconds, 0.f);
}

// The latest end among hits, moves and the enabled top, in seconds from the start of the attack. A
// hit at 0.8 s that is active for 0.2 s and sticks for 0.5 s ends at 1.5 s; a move from 1 s
// lasting 0.8 s would raise the length to 1.8 s. The wind-up counts only for a row without hits.
float FAttackTiming::GetLength() const
{
    float Length = Hits.empty() ? WindupSeconds : 0.f;
    for (const FAttackHit& Hit : Hits)
    {
        Length = FMath::Max(Length, Hit.TimeSeconds + Hit.GetDuration() + FMath::Max(Hit.StickSeconds, 0.f));
    }
    for (const FAttackMove& Move : Moves)
    {
        Length = FMath::Max(Length, Move.TimeSeconds + FMath::Max(Move.DurationSeconds, 0.f));
    }
    if (Top.Enabled)
    {
        Length =
            FMath::Max(Length, Top.StartSeconds + Top.WindUpSeconds + Top.TravelSeconds + Top.ReturnSeconds);
    }
    return Length;
}

// Makes a row read from the file ready for use. It has to run on every plain row before any
// sequence is resolved, since ResolveSequence copies the sorted hits with their filled values and
// asks for the row's length.
void FAttackTiming::Prepare()
{
    // A sequence row gets its hits later from its steps, so no strike is made for it and no
    // defaults are filled in here.
    if (!Sequence.empty())
    {
        ReadNames();
        return;
    }
    // A row with neither hits nor moves still has to strike, so one hit is made from the row's own
    // timing. The kinds listed here may stay without a hit.
    if (Hits.empty() && Moves.empty() &&
        !IsOneOfIgnoringCase(Kind, {"ShellShield", "Ending", "Beat", "Hazard"}))
    {
        FAttackHit Strike;
        Strike.Name = "strike";
        Strike.TimeSeconds = WindupSeconds;
        Strike.ActiveSeconds = ActiveSeconds;
        Strike.Shape = "Fan";
        // A cone of 120 degrees is swung sideways; one of exactly 90 still comes from overhead.
        Strike.Motion = FacingConeDegrees > 90.f ? "Sweep" : "Overhead";
        Strike.Weapon = "AxeRight";
        Strike.Parryable = Parryable;
        Hits.push_back(Strike);
    }
    SortByTime(Hits);
    SortByTime(Cues);
    SortByTime(Moves);
    SortByTime(Umbrella);
    for (size_t I = 0; I < Hits.size(); ++I)
    {
        FAttackHit& Hit = Hits[I];
        if (Hit.Name.empty())
        {
            Hit.Name = Str::Printf("hit%d", static_cast<int32>(I + 1));
        }
        // A negative value means the hit gives none and takes the row's. Zero is a value of its
        // own here, so a hit can do no damage in a row that does; only for the cone below does
        // zero also mean "take the row's".
        Hit.DamageHP = Hit.DamageHP < 0.f ? BaseDamageHP : Hit.DamageHP;
        Hit.GhostFraction = Hit.GhostFraction < 0.f ? GhostFraction : Hit.GhostFraction;
        Hit.GuardMultiplier = Hit.GuardMultiplier < 0.f ? GuardMultiplier : Hit.GuardMultiplier;
        Hit.PostureGain = Hit.PostureGain < 0.f ? OnSuccessfulParryPostureGain : Hit.PostureGain;
        Hit.ConeDegrees = Hit.ConeDegrees <= 0.f ? FacingConeDegrees : Hit.ConeDegrees;
        if (Hit.Motion.empty())
        {
            Hit.Motion = Str::EqualsIgnoreCase(Hit.Shape, "Circle") ? "Overhead"
                         : Str::EqualsIgnoreCase(Hit.Shape, "Ring") ? "None"
                                                                    : "Sweep";
        }
        // Without a telegraph time of its own, a hit is announced from the moment of the last hit
        // that is clearly earlier, or from the start of the attack. Hits at 0.8, 1.2 and 1.2 s get
        // 0.8, 0.4 and 0.4 s: the third passes over the second, which lands with it and would
        // leave it no time at all.
        if (Hit.TelegraphSeconds <= 0.f)
        {
            float Previous = -1.f;
            // The test comes before the decrement, so the unsigned index stops at 0 instead of
            // wrapping around.
            for (size_t J = I; J-- > 0;)
            {
                if (Hits[J].TimeSeconds < Hit.TimeSeconds - 0.0001f)
                {
                    Previous = Hits[J].TimeSeconds;
                    break;
                }
            }
            Hit.TelegraphSeconds = Previous < 0.f ? Hit.TimeSeconds : Hit.TimeSeconds - Previous;
        }
        // A telegraph cannot begin before the attack does: 1 s asked for a hit at 0.6 s becomes
        // 0.6 s.
        Hit.TelegraphSeconds = FMath::Clamp(Hit.TelegraphSeconds, 0.f, FMath::Max(Hit.TimeSeconds, 0.f));
    }
    if (!Hits.empty())
    {
        // From here on the wind-up is the time of the first hit, whatever the file gave, so the
        // two cannot disagree.
        WindupSeconds = Hits.front().TimeSeconds;
    }
    // Last, because it stores positions in the sorted lists and reads the motions filled in above.
    ReadNames();
}

// Joins the hits and cues of other rows into this one, each step shifted to its place in time.
// Everything is gathered in locals first, so a false return leaves the row as it was. Rows may be
// the list this row lives in: a step must be a row without a sequence, so a sequence can neither
// contain itself nor another sequence.
bool FAttackTiming::ResolveSequence(const std::vector<FAttackTiming>& Rows)
{
    // The row's own cues are kept at their own times, counted from the start of the whole
    // sequence. Its own hits are replaced by those of the steps.
    std::vector<FAttackCue> NewCues = Cues;
    std::vector<FAttackHit> NewHits;
    std::vector<FAttackSequenceStep> Steps;
    float Offset = FMath::Max(SequenceLeadSeconds, 0.f);
    for (const std::string& StepID : Sequence)
    {
        const FAttackTiming* Step =
            FindByPredicate(Rows, [&](const FAttackTiming& Row)
                            { return Str::EqualsIgnoreCase(Row.AttackID, StepID) && Row.Sequence.empty(); });
        if (!Step || Step->Hits.empty())
        {
            UE_LOG(LogVordel, Error, "Attack data: %s reuses %s, which is missing or has no hits",
                   AttackID.c_str(), StepID.c_str());
            return false;
        }
        // Records where the step's hits begin in the joined list and how many there are. Steps of
        // 2 and 3 hits give first hit 0 with count 2, then first hit 2 with count 3. The joined
        // hits must keep this order for the numbers to hold.
        Steps.push_back({StepID, Offset, Num(NewHits), Num(Step->Hits)});
        for (FAttackHit Hit : Step->Hits)
        {
            Hit.TimeSeconds += Offset;
            // A hit that names no weapon stays without one.
            if (!SequenceWeapon.empty() && !Hit.Weapon.empty())
            {
                Hit.Weapon = SequenceWeapon;
            }
            Hit.WindupCue = WithCuePrefix(Hit.WindupCue, SequenceCuePrefix);
            Hit.ImpactCue = WithCuePrefix(Hit.ImpactCue, SequenceCuePrefix);
            NewHits.push_back(Hit);
        }
        for (FAttackCue Cue : Step->Cues)
        {
            Cue.TimeSeconds += Offset;
            Cue.Cue = WithCuePrefix(Cue.Cue, SequenceCuePrefix);
            NewCues.push_back(Cue);
        }
        // With a lead of 0.2 s, a first step 1.5 s long and a gap of 0.3 s, the second step starts
        // at 2.0 s. The length covers the step's moves as well, though only its hits and cues are
        // copied.
        Offset += Step->GetLength() + SequenceGapSeconds;
    }
    // Needed because the row's own cues stand ahead of the steps' cues, whatever their times.
    SortByTime(NewCues);
    Hits = std::move(NewHits);
    Cues = std::move(NewCues);
    SequenceSteps = std::move(Steps);
    if (!Hits.empty())
    {
        WindupSeconds = Hits.front().TimeSeconds;
    }
    // The copied hits still hold positions counted within their step. They are looked up afresh in
    // the joined hits and in this row's own moves.
    ReadNames();
    return true;
}

namespace
{
template <typename EWord> struct FWordOf
{
    const char* Word;
    EWord Value;
};

// The value whose word matches, in any case; Fallback for any other word.
template <typename EWord, size_t N>
EWord ReadWord(const std::string& Word, const FWordOf<EWord> (&Words)[N], EWord Fallback)
{
    for (const FWordOf<EWord>& Entry : Words)
    {
        if (Str::EqualsIgnoreCase(Word, Entry.Word))
        {
            return Entry.Value;
        }
    }
    return Fallback;
}

EAttackWeapon ReadWeapon(const std::string& Word)
{
    static const FWordOf<EAttackWeapon> Words[] = {{"AxeRight", EAttackWeapon::AxeRight},
                                                   {"AxeLeft", EAttackWeapon::AxeLeft},
                                                   {"Fork", EAttackWeapon::Fork}};
    return ReadWord(Word, Words, EAttackWeapon::Other);
}

// These tables leave out the word that their reader falls back to, such as Plain for a kind or
// Cone for a shape. An empty or misspelt word therefore reads as that value without a message.
const FWordOf<EAttackKind> Kinds[] = {{"ShellShield", EAttackKind::ShellShield},
                                      {"Hazard", EAttackKind::Hazard},
                                      {"TimeHold", EAttackKind::TimeHold},
                                      {"Beat", EAttackKind::Beat},
                                      {"Ending", EAttackKind::Ending}};
const FWordOf<EAttackShape> Shapes[] = {{"Circle", EAttackShape::Circle}, {"Ring", EAttackShape::Ring}};
const FWordOf<EAttackMotion> Motions[] = {{"Sweep", EAttackMotion::Sweep}, {"None", EAttackMotion::None}};
const FWordOf<EAttackFollow> Follows[] = {{"Boss", EAttackFollow::Boss},
                                          {"Umbrella", EAttackFollow::Umbrella}};
const FWordOf<EAttackMoveTarget> Targets[] = {
    {"Player", EAttackMoveTarget::Player},     {"Past", EAttackMoveTarget::Past},
    {"Away", EAttackMoveTarget::Away},         {"Side", EAttackMoveTarget::Side},
    {"SideLeft", EAttackMoveTarget::SideLeft}, {"SideRight", EAttackMoveTarget::SideRight},
    {"Far", EAttackMoveTarget::Far},           {"LaneThrough", EAttackMoveTarget::LaneThrough},
    {"LaneBack", EAttackMoveTarget::LaneBack}, {"Center", EAttackMoveTarget::Center},
    {"Stay", EAttackMoveTarget::Stay},         {"Turn", EAttackMoveTarget::Turn}};
const FWordOf<EAttackArc> Arcs[] = {{"Rise", EAttackArc::Rise},
                                    {"Fall", EAttackArc::Fall},
                                    {"Float", EAttackArc::Float},
                                    {"Hold", EAttackArc::Hold}};
const FWordOf<EAttackEase> Eases[] = {{"Linear", EAttackEase::Linear}};
} // namespace

void FAttackMove::ReadNames()
{
    MoveTarget = ReadWord(Target, Targets, EAttackMoveTarget::Toward);
    MoveArc = ReadWord(Arc, Arcs, EAttackArc::Hop);
    MoveEase = ReadWord(Ease, Eases, EAttackEase::Eased);
}

// An empty Motion would read as Overhead here, whatever the shape; Prepare fills it in by shape
// beforehand.
void FAttackHit::ReadNames()
{
    HitShape = ReadWord(Shape, Shapes, EAttackShape::Cone);
    HitMotion = ReadWord(Motion, Motions, EAttackMotion::Overhead);
    HitFollow = ReadWord(Follow, Follows, EAttackFollow::Aim);
    HitWeapon = ReadWeapon(Weapon);
    ProjectileWeapon = ReadWeapon(Projectile);
}

// Turns the row's words into enums and the names that hits refer to into positions. Anything that
// reorders or replaces Hits or Moves has to call it again, or those positions point at the wrong
// entries.
void FAttackTiming::ReadNames()
{
    RowKind = ReadWord(Kind, Kinds, EAttackKind::Plain);
    bFirstPersonCamera = Str::EqualsIgnoreCase(Camera, "FirstPerson");
    for (FAttackMove& Move : Moves)
    {
        Move.ReadNames();
    }
    for (size_t I = 0; I < Hits.size(); ++I)
    {
        FAttackHit& Hit = Hits[I];
        Hit.ReadNames();
        // A hit centred on another takes the nearest earlier hit of that name.
        Hit.CenterOnHitIndex = -1;
        // The search starts just below the hit itself, so a hit never centres on itself and the
        // first one finds nothing. Taking the nearest also keeps a step used twice in a sequence
        // apart: the hits of the second copy find their centre in that copy. With no match the
        // index stays -1.
        for (size_t J = I; !Hit.CenterOnHit.empty() && J-- > 0;)
        {
            if (Str::EqualsIgnoreCase(Hits[J].Name, Hit.CenterOnHit))
            {
                Hit.CenterOnHitIndex = static_cast<int32>(J);
                break;
            }
        }
        // A hit centred on a move takes the first move of that name.
        Hit.CenterOnMoveIndex = -1;
        for (size_t J = 0; !Hit.CenterOnMove.empty() && J < Moves.size(); ++J)
        {
            if (Str::EqualsIgnoreCase(Moves[J].Name, Hit.CenterOnMove))
            {
                Hit.CenterOnMoveIndex = static_cast<int32>(J);
                break;
            }
        }
    }
}

UVordelAttackData* UVordelAttackData::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelAttackData>() : nullptr;
}

std::string UVordelAttackData::GetFilePath()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Data", "attack_timing.json");
}

void UVordelAttackData::Initialize(FSubsystemCollectionBase& Collection)
{
    // Reloads happen here, before the world ticks, never inside an accessor: what a caller took from
    // the tables this frame stays valid for the frame.
    TWeakObjectPtr<UVordelAttackData> WeakThis(this);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [WeakThis](float)
        {
            // The ticker holds only a weak pointer, so it does not keep the object alive. Once the
            // object is gone the function returns false, which ends the ticker.
            UVordelAttackData* Self = WeakThis.Get();
            // Until something has asked for the tables, the ticker leaves the file alone; the
            // first load belongs to EnsureLoaded.
            if (Self && Self->bLoaded)
            {
                Self->RefreshIfChanged();
            }
            return Self != nullptr;
        });
}

void UVordelAttackData::Deinitialize()
{
    if (TickerHandle)
    {
        FTSTicker::RemoveTicker(TickerHandle);
        // Zero stands for no ticker, so a second call does nothing.
        TickerHandle = 0;
    }
}

void UVordelAttackData::EnsureLoaded()
{
    if (!bLoaded)
    {
        RefreshIfChanged();
    }
}

// The first call passes both tests and loads. After that the file's time is looked at no more than
// about once a second, and any difference counts, so putting back an older file also reloads.
void UVordelAttackData::RefreshIfChanged()
{
    const double Now = FPlatformTime::Seconds();
    if (bLoaded && Now - LastCheckSeconds <= 1.0)
    {
        return;
    }
    LastCheckSeconds = Now;
    const double Stamp = IFileManager::Get().GetTimeStamp(GetFilePath());
    if (bLoaded && Stamp == FileTimeStamp)
    {
        return;
    }
    LoadFile();
}

bool UVordelAttackData::LoadFile()
{
    // Set before anything can fail, together with the file's time. Otherwise a broken file would
    // be read again at every accessor call instead of once per change.
    bLoaded = true;
    const std::string Path = GetFilePath();
    FileTimeStamp = IFileManager::Get().GetTimeStamp(Path);

    FJsonValue Root;
    const FJsonValue* AttackList = nullptr;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Attack data", Root) ||
        !(AttackList = FJson::FindRequired(Root, "attacks", EJsonType::Array, "Attack data", Path)))
    {
        return false;
    }

    std::vector<FAttackTiming> NewAttacks;
    const std::vector<FJsonValue>& Rows = AttackList->AsArray();
    for (size_t Index = 0; Index < Rows.size(); ++Index)
    {
        const FJsonValue& Element = Rows[Index];
        if (!Element.IsObject())
        {
            UE_LOG(LogVordel, Warning, "Attack data: %s: attacks[%d] is %s, expected an object; left out",
                   Path.c_str(), static_cast<int32>(Index), FJson::TypeName(Element.Type()));
            continue;
        }
        FAttackTiming Row;
        if (!JsonToRecord(Element, Row, Path.c_str()))
        {
            UE_LOG(LogVordel, Warning, "Attack data: %s: attacks[%d] has a value it cannot use; left out",
                   Path.c_str(), static_cast<int32>(Index));
            continue;
        }
        if (Row.AttackID.empty())
        {
            UE_LOG(LogVordel, Warning, "Attack data: %s: attacks[%d] has no AttackID; left out", Path.c_str(),
                   static_cast<int32>(Index));
            continue;
        }
        ReadAsFraction(Row.MinBossHealthPercent, "MinBossHealthPercent", Row.AttackID, Path);
        Row.Prepare();
        NewAttacks.push_back(std::move(Row));
    }
    // Runs after all rows are prepared, so a sequence may name rows that stand later in the file.
    // Going backwards, an erase moves only rows already dealt with. What is erased is itself a
    // sequence and never a step of another, so the order of resolving does not change the result.
    for (size_t I = NewAttacks.size(); I-- > 0;)
    {
        if (!NewAttacks[I].Sequence.empty() && !NewAttacks[I].ResolveSequence(NewAttacks))
        {
            NewAttacks.erase(NewAttacks.begin() + static_cast<std::ptrdiff_t>(I));
        }
    }
    if (NewAttacks.empty())
    {
        UE_LOG(LogVordel, Error, "Attack data: %s contains no usable attacks", Path.c_str());
        return false;
    }

    std::vector<FBossPhase> NewPhases;
    for (const FJsonValue& Element : Root.GetArray("phases"))
    {
        FBossPhase Phase;
        if (Element.IsObject() && JsonToRecord(Element, Phase, Path.c_str()) && !Phase.Name.empty())
        {
            ReadAsFraction(Phase.MinHealthPercent, "MinHealthPercent", Phase.Name, Path);
            NewPhases.push_back(std::move(Phase));
        }
    }
    // Highest threshold first, such as 1, 0.6, 0.3. The thresholds were brought to fractions
    // above, so phases written as 60 and 0.3 sort correctly together.
    std::stable_sort(NewPhases.begin(), NewPhases.end(),
                     [](const FBossPhase& A, const FBossPhase& B)
                     { return A.MinHealthPercent > B.MinHealthPercent; });

    OrderedMap<FName, std::string> NewCues;
    if (const FJsonValue* Section = Root.Find("cues"); Section && Section->IsObject())
    {
        for (const auto& [Key, Value] : Section->AsObject())
        {
            if (Value.IsString())
            {
                NewCues.Add(FName(Key), Value.AsString());
            }
        }
    }
    OrderedMap<FName, FName> NewAudio;
    if (const FJsonValue* Section = Root.Find("audio"); Section && Section->IsObject())
    {
        for (const auto& [Key, Value] : Section->AsObject())
        {
            // Keys that begin with an underscore are not taken as cues, and an empty sound name
            // counts as no entry.
            if (!Key.starts_with("_") && Value.IsString() && !Value.AsString().empty())
            {
                NewAudio.Add(FName(Key), FName(Value.AsString()));
            }
        }
    }
    // Starts from the defaults, so a file without a fight section brings those back rather than
    // keeping the settings of the last load.
    FBossFightSettings NewFight;
    if (const FJsonValue* Section = Root.Find("fight"))
    {
        JsonToRecord(*Section, NewFight, Path.c_str());
    }
    OrderedMap<FName, FUmbrellaPose> NewPoses;
    if (const FJsonValue* Section = Root.Find("umbrella"); Section && Section->IsObject())
    {
        for (const auto& [Key, Value] : Section->AsObject())
        {
            FUmbrellaPose Pose;
            if (Value.IsObject() && JsonToRecord(Value, Pose, Path.c_str()))
            {
                NewPoses.Add(FName(Key), Pose);
            }
        }
    }

    // Nothing below can fail, so the tables change together. A reference to a table itself still
    // holds afterwards, but pointers to its old rows or poses do not.
    Attacks = std::move(NewAttacks);
    UmbrellaPoses = std::move(NewPoses);
    Phases = std::move(NewPhases);
    GlobalCues = std::move(NewCues);
    CueAudio = std::move(NewAudio);
    Fight = std::move(NewFight);
    // The count is shared by all instances in the process and grows only on success. A new serial
    // therefore means new tables, and a later instance does not start again at 1.
    static int32 LoadsThisRun = 0;
    LoadSerial = ++LoadsThisRun;
    UE_LOG(LogVordel, Log, "Attack data: loaded %d attacks and %d phases from %s", Num(Attacks), Num(Phases),
           Path.c_str());
    return true;
}

// Hands out a copy, which a reload cannot change under the caller. OutAttack is left untouched
// when the id is unknown.
bool UVordelAttackData::FindAttack(const std::string& AttackID, FAttackTiming& OutAttack)
{
    EnsureLoaded();
    const FAttackTiming* Found = FindByPredicate(Attacks, [&](const FAttackTiming& Row)
                                                 { return Str::EqualsIgnoreCase(Row.AttackID, AttackID); });
    if (!Found)
    {
        return false;
    }
    OutAttack = *Found;
    return true;
}

// The pointer leads into the table and ends with the next reload, so it should not be kept beyond
// the frame. An empty or unknown name gives null.
const FUmbrellaPose* UVordelAttackData::FindUmbrellaPose(const std::string& PoseName)
{
    EnsureLoaded();
    return PoseName.empty() ? nullptr : UmbrellaPoses.Find(FName(PoseName));
}

const std::vector<FAttackTiming>& UVordelAttackData::GetAttacks()
{
    EnsureLoaded();
    return Attacks;
}

const std::vector<FBossPhase>& UVordelAttackData::GetPhases()
{
    EnsureLoaded();
    return Phases;
}

const FBossFightSettings& UVordelAttackData::GetFightSettings()
{
    EnsureLoaded();
    return Fight;
}

// The file's "cues" section may give a cue any tag. A name not listed there gets the standard
// prefix, so "Parry" becomes "Vordel.Parry".
FName UVordelAttackData::GetCueTag(const std::string& CueName)
{
    EnsureLoaded();
    if (const std::string* Tag = GlobalCues.Find(FName(CueName)))
    {
        return FName(*Tag);
    }
    return FName("Vordel." + CueName);
}

// Looked up by the full tag, not by the short name that GetCueTag takes. NAME_None means the file
// gives this tag no sound.
FName UVordelAttackData::GetCueAudio(FName CueTag)
{
    EnsureLoaded();
    const FName* Audio = CueAudio.Find(CueTag);
    return Audio ? *Audio : NAME_None;
}
