/*
 * Draws the boss as flat picture cards in place of her 3D figure as the view turns flat. A shared
 * store, parsed on first use from two JSON files, holds the animations and the step maps of
 * attacks. Each tick reads camera, motion and state, then picks one frame: a forced one, else one
 * timed by the running attack, else one for her state. Body, legs, umbrella and axes take cards
 * from a pool in turn, and the cards left over are hidden. Nothing is drawn until BeginPlay has
 * loaded the pictures. The boss's own pose method supplies the attack clock.
 */
#include "Boss/VordelBossSprite.h"

#include "Boss/VordelBoss.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelBossSprite)

namespace
{
const char* const CardMaterialPath = "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite";
constexpr double Pi = 3.14159265358979323846;

// Walks the map in order and returns the first key that matches, since keys from the data keep the
// case they were written in. The pointer is into the map, so it lasts only as long as the entry
// does.
template <class V> const V* FindNoCase(const OrderedMap<std::string, V>& Map, std::string_view Key)
{
    for (const auto& Entry : Map)
    {
        if (Str::EqualsIgnoreCase(Entry.first, Key))
        {
            return &Entry.second;
        }
    }
    return nullptr;
}

// A point is an x and a y; a shorter list counts as no point. GetAxeLine asks this before it
// indexes the two values.
bool HasPoint(const std::vector<float>& P)
{
    return P.size() >= 2;
}

// Keeps the plane after the first successful load; while it is null the load is tried again on the
// next call.
UStaticMesh* PlaneMesh()
{
    static TObjectPtr<UStaticMesh> Plane;
    if (!Plane)
    {
        Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    }
    return Plane.Get();
}

// Rounds to the nearest multiple of C, halves upward, so that cards sit on the picture's own pixel
// grid. With C at 4, 10 becomes 12 and -10 becomes -8. C must not be 0.
double Snap(double V, double C)
{
    return std::floor(V / C + 0.5) * C;
}

// Fills the store from the two texts. The chain stops at the first failure, which can leave the
// record half filled, so bValid and not the contents tells whether the data may be used.
void ParseStore(FVordelBossSpriteStore& S, const std::string& DataText, const std::string& FramesText,
                const char* DataName, const char* FramesName)
{
    FJsonValue DataRoot;
    FJsonValue FramesRoot;
    std::string Error;
    bool bParsed = FJson::Parse(DataText, DataRoot, Error) && DataRoot.IsObject() &&
                   JsonToRecord(DataRoot, S.Data, DataName);
    bParsed = bParsed && FJson::Parse(FramesText, FramesRoot, Error) && FramesRoot.IsObject() &&
              JsonToRecord(FramesRoot, S.Frames, FramesName);
    if (!bParsed)
    {
        UE_LOG(LogVordel, Warning, "Boss sprite: the data files do not parse; she stays the 3D figure");
        return;
    }
    for (int32 I = 0; I < Num(S.Frames.Animations); ++I)
    {
        // Names are indexed in lower case; FindAnimation lowers what it is asked for in the same
        // way.
        S.AnimationIndex.Add(Str::ToLower(S.Frames.Animations[static_cast<size_t>(I)].Name), I);
    }
    // Idle is required because it is the last resort wherever a named animation is missing.
    S.bValid = !S.Frames.Animations.empty() && !S.Frames.Pages.empty() && S.AnimationIndex.Contains("idle");
    UE_LOG(LogVordel, Log, "Boss sprite: %d animations on %d pages, %d attacks mapped, %.1f cm per pixel",
           Num(S.Frames.Animations), Num(S.Frames.Pages), S.Data.Attacks.Num(), S.Data.CmPerPixel);
}

// Leaves bAttempted alone, since its callers need it set differently. The fallback maps go too, as
// they were built from the old data's idle name. The frame size is set before parsing so that it
// has a value if the file gives none.
void ResetStore(FVordelBossSpriteStore& S)
{
    S.bValid = false;
    S.Data = FVordelBossSpriteData();
    S.Frames = FVordelBossSpriteFrames();
    S.Frames.FrameW = 352;
    S.Frames.FrameH = 256;
    S.AnimationIndex.Empty();
    S.FallbackAttacks.Empty();
}

// Eases in and out over 0 to 1: 0.25 gives about 0.16, 0.5 gives 0.5. The input must already be
// clamped to that range.
float Smooth(float H)
{
    return H * H * (3.f - 2.f * H);
}
} // namespace

// Answers -1 when the sheet has no such strip, and the drawing methods then skip the prop.
int32 FVordelBossSpriteProp::FindRow(std::string_view Strip) const
{
    const int32* Row = FindNoCase(Rows, Strip);
    return Row ? *Row : -1;
}

// At least 1 in every case, because DrawPropCell divides by it to find the column.
int32 FVordelBossSpriteProp::CountFrames(std::string_view Strip) const
{
    const int32* N = FindNoCase(Frames, Strip);
    return N && *N >= 2 ? *N : 1;
}

// Picks the frame for a time by taking off each frame's duration in turn until the time runs out.
// Frames without a listed duration last 1 / Fps. With 4 frames at 10 per second, 0.65 seconds
// gives frame 2 when looping (0.65 wraps to 0.25) and the last frame, 3, when not. Negative times
// count as 0.
int32 FVordelBossSpriteAnim::FrameAt(float T, bool bLoop, float Speed) const
{
    const int32 N = std::max(Frames, 1);
    auto Duration = [&](int32 J)
    { return J < Num(Durations) ? Durations[static_cast<size_t>(J)] : 1.f / std::max(Fps, 0.1f); };
    double Total = 0.0;
    for (int32 J = 0; J < N; ++J)
    {
        Total += Duration(J);
    }
    double Time = std::max(Speed, 0.01f) * std::max(T, 0.f);
    if (bLoop && Total > 0.0)
    {
        Time = std::fmod(Time, Total);
    }
    for (int32 J = 0; J < N; ++J)
    {
        Time -= Duration(J);
        if (Time < 0.0)
        {
            return J;
        }
    }
    return N - 1;
}

// Store -----------------------------------------------------------------------------------------

FVordelBossSpriteStore& UVordelBossSprite::GetSpriteData()
{
    static FVordelBossSpriteStore Store;
    return Store;
}

// Loads the files at most once. The flag is set before reading, so missing or broken files are not
// read and logged again on every lookup; ResetSpriteData is what allows another try.
void UVordelBossSprite::ObtainSpriteData()
{
    FVordelBossSpriteStore& S = GetSpriteData();
    if (S.bAttempted)
    {
        return;
    }
    S.bAttempted = true;
    ResetStore(S);
    const std::string DataPath = FPaths::ProjectContentDir() + "Data/boss_sprite.json";
    const std::string FramesPath = FPaths::ProjectContentDir() + "Data/boss_sprite_frames.json";
    std::string DataText;
    std::string FramesText;
    if (!FFileHelper::LoadFileToString(DataText, DataPath) || !FFileHelper::LoadFileToString(FramesText, FramesPath))
    {
        UE_LOG(LogVordel, Warning,
               "Boss sprite: cannot read boss_sprite.json or boss_sprite_frames.json; she stays the 3D figure");
        return;
    }
    ParseStore(S, DataText, FramesText, DataPath.c_str(), FramesPath.c_str());
}

// Takes the two texts directly instead of from disk. Marking the store as attempted keeps the next
// lookup from loading the files over them.
void UVordelBossSprite::LoadSpriteDataFrom(const std::string& DataText, const std::string& FramesText)
{
    FVordelBossSpriteStore& S = GetSpriteData();
    S.bAttempted = true;
    ResetStore(S);
    ParseStore(S, DataText, FramesText, "boss_sprite.json", "boss_sprite_frames.json");
}

// Empties the store and clears the flag, so the next lookup reads the files again.
void UVordelBossSprite::ResetSpriteData()
{
    FVordelBossSpriteStore& S = GetSpriteData();
    ResetStore(S);
    S.bAttempted = false;
}

// Null means the sprite cannot be used as a whole. The pointer is into the shared store, so ask
// again after a reset rather than keep it.
const FVordelBossSpriteData* UVordelBossSprite::FindSpriteData()
{
    ObtainSpriteData();
    return GetSpriteData().bValid ? &GetSpriteData().Data : nullptr;
}

const FVordelBossSpriteFrames* UVordelBossSprite::FindSpriteFrames()
{
    ObtainSpriteData();
    return GetSpriteData().bValid ? &GetSpriteData().Frames : nullptr;
}

// Ignores case and returns null for an unknown name; the frame choosers then turn to idle.
const FVordelBossSpriteAnim* UVordelBossSprite::FindAnimation(std::string_view Name)
{
    ObtainSpriteData();
    FVordelBossSpriteStore& S = GetSpriteData();
    const int32* Index = S.AnimationIndex.Find(Str::ToLower(Name));
    return Index && IsValidIndex(S.Frames.Animations, *Index) ? &S.Frames.Animations[static_cast<size_t>(*Index)]
                                                             : nullptr;
}

const FVordelBossSpriteAttack* UVordelBossSprite::FindSpriteAttack(
    const OrderedMap<std::string, FVordelBossSpriteAttack>& Maps, const FAttackTiming& Row)
{
    return FindNoCase(Maps, Row.AttackID);
}

// Frame tags ------------------------------------------------------------------------------------

float UVordelBossSprite::ParseFrameTag(std::string_view Tag, const FAttackTiming& Row, float End, float Default)
{
    // Turns a tag from the data into seconds on the attack's clock: a base word or number, with an
    // optional signed offset behind it. For a first hit at 0.9, "hit0-0.08" gives 0.82. Empty or
    // unknown text gives Default, without the offset.
    std::string Text = Str::Trim(Tag);
    if (Text.empty())
    {
        return Default;
    }
    double Offset = 0.0;
    const size_t Sign = Text.find_last_of("+-");
    // A sign in first place belongs to the number itself, so "-0.5" is read whole and only a later
    // sign splits off an offset.
    if (Sign != std::string::npos && Sign > 0)
    {
        Offset = Str::ToDouble(std::string_view(Text).substr(Sign));
        Text = Str::Trim(std::string_view(Text).substr(0, Sign));
    }
    double Base = 0.0;
    double Number = 0.0;
    if (Str::EqualsIgnoreCase(Text, "start"))
    {
        Base = 0.0;
    }
    else if (Str::EqualsIgnoreCase(Text, "end"))
    {
        Base = End;
    }
    else if (Str::EqualsIgnoreCase(Text, "lock"))
    {
        Base = Row.WindupSeconds;
    }
    else if (Str::StartsWithIgnoreCase(Text, "tail:"))
    {
        // A share of the time after the last blow. With the last hit at 1.0 and End at 2.0,
        // "tail:0.5" gives 1.5. The windup counts as the earliest possible start, and End caps it
        // so the tail cannot run backwards.
        const double K = Str::ToDouble(std::string_view(Text).substr(5));
        double Last = Row.WindupSeconds;
        for (const FAttackHit& Hit : Row.Hits)
        {
            Last = std::max(Last, static_cast<double>(Hit.TimeSeconds));
        }
        const double M = std::min(Last, static_cast<double>(End));
        Base = M + K * (End - M);
    }
    else if (Str::StartsWithIgnoreCase(Text, "hit"))
    {
        // The number is clamped to the hits the row has, so "hit9" in a row of three means the
        // third. A row without hits answers with the end of its windup.
        const int32 N = Str::ToInt(std::string_view(Text).substr(3));
        if (Row.Hits.empty())
        {
            Base = Row.WindupSeconds;
        }
        else
        {
            Base = Row.Hits[static_cast<size_t>(std::clamp(N, 0, Num(Row.Hits) - 1))].TimeSeconds;
        }
    }
    else if (Text.find_first_not_of("+-0123456789.") == std::string::npos && Str::TryParseDouble(Text, Number))
    {
        // The character check comes first so that forms a number parser might take, such as "1e3"
        // or "inf", fall through to Default.
        Base = Number;
    }
    else
    {
        return Default;
    }
    return static_cast<float>(Base + Offset);
}

// Attack frames ---------------------------------------------------------------------------------

FVordelBossSpriteAttack UVordelBossSprite::BuildFallbackAttack(const FAttackTiming& Row)
{
    // Makes a plain step map for an attack that has none of its own: idle until 0.08 before each
    // blow, a sweep that strikes on it and ends 0.2 after, then a recovery to the end. Times are
    // written as hit tags, so they are still read from the row at each lookup.
    const FVordelBossSpriteStore& S = GetSpriteData();
    const std::string* IdleName = FindNoCase(S.Data.Base, "Idle");
    const std::string Idle = IdleName ? *IdleName : std::string();
    FVordelBossSpriteAttack Map;
    Map.Source = "fallback";
    std::vector<float> Taken;
    for (int32 I = 0; I < Num(Row.Hits); ++I)
    {
        const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
        // Hits without a weapon get no swing, except rings and fans.
        if (Hit.Weapon.empty() && !Str::EqualsIgnoreCase(Hit.Shape, "Ring") && !Str::EqualsIgnoreCase(Hit.Shape, "Fan"))
        {
            continue;
        }
        // Hits within 0.02 seconds of one already taken share its swing. Hits at 0.50, 0.51 and
        // 0.80 give two swings, tagged hit0 and hit2, because the tag counts hits in the row and
        // not swings.
        if (std::any_of(Taken.begin(), Taken.end(),
                        [&](float T) { return std::abs(T - Hit.TimeSeconds) <= 0.02f; }))
        {
            continue;
        }
        Taken.push_back(Hit.TimeSeconds);
        FVordelBossSpriteStep Wait;
        Wait.Anim = Idle;
        Wait.To = Str::Printf("hit%d-0.08", I);
        Wait.Loop = true;
        FVordelBossSpriteStep Blow;
        Blow.Anim = "sweep_a1";
        Blow.To = Str::Printf("hit%d+0.2", I);
        Blow.Strike = Str::Printf("hit%d", I);
        Map.Steps.push_back(Wait);
        Map.Steps.push_back(Blow);
    }
    FVordelBossSpriteStep Last;
    Last.To = "end";
    // With no swing at all she simply idles, looping, for the whole attack.
    Last.Anim = Taken.empty() ? Idle : std::string("sweep_recover");
    Last.Loop = Taken.empty();
    Map.Steps.push_back(Last);
    return Map;
}

// Tells where an attack's frames come from. An empty Source in a usable map counts as "own", the
// same rule ResolveAttackFrame applies.
std::string UVordelBossSprite::GetFrameSource(const FAttackTiming& Row)
{
    ObtainSpriteData();
    const FVordelBossSpriteStore& S = GetSpriteData();
    const FVordelBossSpriteAttack* Map = S.bValid ? FindSpriteAttack(S.Data.Attacks, Row) : nullptr;
    if (!Map || Map->Steps.empty())
    {
        return "fallback";
    }
    return Map->Source.empty() ? std::string("own") : Map->Source;
}

// Finds the step that covers Now and the frame within it. Steps carry only their end, so each
// starts where the one before stopped. Returns false when the data is unusable or not even idle
// can be found, and the caller then goes by state.
bool UVordelBossSprite::ResolveAttackFrame(const FAttackTiming& Row, float Now, float Length,
                                           FVordelBossSpriteFrame& OutFrame, float Clock)
{
    ObtainSpriteData();
    FVordelBossSpriteStore& S = GetSpriteData();
    if (!S.bValid)
    {
        return false;
    }
    const FVordelBossSpriteAttack* Map = FindSpriteAttack(S.Data.Attacks, Row);
    if (!Map || Map->Steps.empty())
    {
        const std::string Key = Str::ToLower(Row.AttackID);
        // A fallback map is built once for an attack id and kept in the store until that is reset.
        Map = S.FallbackAttacks.Find(Key);
        if (!Map)
        {
            Map = &S.FallbackAttacks.Add(Key, BuildFallbackAttack(Row));
        }
    }
    float Start = 0.f;
    float LiftNow = 0.f;
    const int32 Count = Num(Map->Steps);
    for (int32 I = 0; I < Count; ++I)
    {
        const FVordelBossSpriteStep& Step = Map->Steps[static_cast<size_t>(I)];
        // A step cannot end before it starts. When two hits are so close that the wait between
        // them would end early, the wait shrinks to nothing and is passed over. An unreadable tag
        // makes the step run to Length.
        float End = std::max(ParseFrameTag(Step.To, Row, Length, Length), Start);
        const bool bLast = I == Count - 1;
        if (bLast)
        {
            // The last step covers everything that is left, so a time past the end holds it
            // instead of finding no step.
            End = std::max(End, Length);
        }
        if (Now >= End && !bLast)
        {
            Start = End;
            // A negative Lift means no change. Finished steps leave their lift behind as the
            // height the next one starts from.
            if (Step.Lift >= 0.f)
            {
                LiftNow = Step.Lift;
            }
            continue;
        }
        if (Step.Lift >= 0.f)
        {
            if (Start < End)
            {
                // Moves from the lift reached so far to this step's. From 0 to 40 over 0.4 to 0.8
                // seconds, a time of 0.5 is a quarter of the way and gives 6.25.
                const float H = std::clamp((Now - Start) / (End - Start), 0.f, 1.f);
                LiftNow += (Step.Lift - LiftNow) * Smooth(H);
            }
            else
            {
                LiftNow = Step.Lift;
            }
        }
        const FVordelBossSpriteAnim* Anim = FindAnimation(Step.Anim);
        if (!Anim)
        {
            Anim = FindAnimation("idle");
        }
        if (!Anim)
        {
            return false;
        }
        OutFrame.Anim = Anim;
        OutFrame.Step = I;
        OutFrame.Lift = LiftNow;
        OutFrame.Source = Map->Source.empty() ? std::string("own") : Map->Source;
        // With its own list, the step counts positions in that list; they are turned into frame
        // numbers of the animation at the end.
        const bool bOwn = !Step.Frames.empty();
        const int32 M = bOwn ? Num(Step.Frames) : std::max(Anim->Frames, 1);
        int32 Frame = 0;
        if (Step.Strike.empty() && Step.Loop)
        {
            // A clock of 0 or more replaces the time since the step began, so an idle loop runs on
            // smoothly from step to step instead of restarting.
            const float T = Clock >= 0.f ? Clock : Now - Start;
            // The step's rate comes first, then the animation's if the step lists its own frames.
            // Failing both, the animation's frame durations decide. At 8 per second, 1.25 seconds
            // is count 10, which in a loop of 4 is frame 2.
            const float Fps = Step.Fps > 0.f ? Step.Fps : (bOwn && Anim->Fps > 0.f ? Anim->Fps : 0.f);
            if (Fps > 0.f)
            {
                Frame = static_cast<int32>(static_cast<int64>(std::floor(std::max(T, 0.f) * Fps)) % M);
            }
            else
            {
                Frame = Anim->FrameAt(T, true, 1.f);
            }
        }
        else if (Step.Strike.empty())
        {
            // Spreads the frames evenly over the step, whatever its length: 5 frames from 0.2 to
            // 1.2 show frame 2 at 0.7. A step with no length shows its last frame.
            Frame = End - Start <= 0.0001f
                        ? M - 1
                        : std::clamp(static_cast<int32>(std::floor(M * (Now - Start) / (End - Start))), 0, M - 1);
        }
        else
        {
            const float Strike = ParseFrameTag(Step.Strike, Row, Length, Start);
            OutFrame.StrikeSeconds = Strike;
            int32 K = Step.StrikeFrame;
            // The step's own strike frame wins, then the table entry for the animation, then 0.
            // The table counts the animation's frames, so it is not used for a step with its own
            // list.
            if (K < 0 && !bOwn)
            {
                const int32* Entry = FindNoCase(S.Data.StrikeFrames, Anim->Name);
                K = Entry ? *Entry : 0;
            }
            K = std::clamp(K, 0, M - 1);
            // The strike frame must appear exactly when the hit lands, so the frames before it are
            // fitted into the time before, and the rest into the time after. Take 6 frames, strike
            // frame 2, a step from 0.5 to 1.3 and a strike at 0.9: at 0.8 the frame is 1, at 0.9
            // it is 2, at 1.15 it is 4.
            if (Now < Strike)
            {
                if (K == 0)
                {
                    Frame = 0;
                }
                else if (Strike - Start <= 0.0001f)
                {
                    Frame = K - 1;
                }
                else
                {
                    Frame = std::clamp(static_cast<int32>(std::floor(K * (Now - Start) / (Strike - Start))), 0, K - 1);
                }
            }
            else
            {
                Frame = K;
                if (End - Strike > 0.0001f)
                {
                    // The outer max keeps the count from falling back behind the strike frame, and
                    // the inner min holds the last frame at the step's end.
                    Frame = std::max(
                        K, std::min(K + static_cast<int32>(std::floor((Now - Strike) / (End - Strike) * (M - K))), M - 1));
                }
            }
            // Compared before the step's own list is applied. With strike frame 0 it is true from
            // the start of the step, not just from the strike.
            OutFrame.bAtStrike = Frame == K;
        }
        if (bOwn)
        {
            Frame = std::clamp(Step.Frames[static_cast<size_t>(std::clamp(Frame, 0, M - 1))], 0, Anim->CountFrames() - 1);
        }
        OutFrame.Frame = Frame;
        return true;
    }
    return false;
}

// State frames ----------------------------------------------------------------------------------

std::string UVordelBossSprite::ResolveStateAnimation(std::string_view Key, std::string_view BuiltIn) const
{
    // With her legs out, the legs table is tried first, but only a name whose animation exists is
    // taken. The base name is not checked here; ChooseStateFrame falls back to idle if it is
    // missing.
    const FVordelBossSpriteStore& S = GetSpriteData();
    const auto* Boss = Cast<AVordelBoss>(GetOwner());
    if (Boss && Boss->HasLegsOut())
    {
        if (const std::string* Legs = FindNoCase(S.Data.BaseLegs, Key); Legs && FindAnimation(*Legs))
        {
            return *Legs;
        }
    }
    if (const std::string* Base = FindNoCase(S.Data.Base, Key))
    {
        return *Base;
    }
    return std::string(BuiltIn);
}

// Chooses a frame from what she is doing, first match wins: dead, staggered, floating, in the air,
// just landed, crouching, dashing, walking, idle. Some cases work out the frame themselves and
// return; the rest set a name and a clock for the end of the method. A case whose animation is
// missing leaves the name empty and ends at idle.
void UVordelBossSprite::ChooseStateFrame(const AVordelBoss& Boss, float Dt, FVordelBossSpriteFrame& OutFrame)
{
    OutFrame.Source = "base";
    auto Direct = [&](const FVordelBossSpriteAnim* Anim, int32 Frame)
    {
        OutFrame.Anim = Anim;
        // A one-frame animation answers frame 0 whatever the reckoning asked for.
        OutFrame.Frame = std::clamp(Frame, 0, Anim->CountFrames() - 1);
    };
    std::string Name;
    float C = 0.f;
    float Rate = 1.f;
    bool bLoopAllowed = true;
    const EBossState State = Boss.GetState();
    const float Air = Boss.GetAirHeight();
    if (State == EBossState::Dead)
    {
        const std::string A = ResolveStateAnimation("Fall", "fall");
        const FVordelBossSpriteAnim* Anim = FindAnimation(A);
        if (StateTime < 1.6f && Anim)
        {
            // 0.625 is 1 / 1.6, which spreads the fall over its 1.6 seconds: of 8 frames, half a
            // second shows frame 2. After that the defeated pose takes over with a clock starting
            // at 0.
            Direct(Anim, static_cast<int32>(std::floor(std::max(Anim->Frames, 1) * StateTime * 0.625f)));
            return;
        }
        Name = ResolveStateAnimation("Defeated", "defeated");
        C = StateTime - 1.6f;
    }
    else if (State == EBossState::Staggered)
    {
        Name = ResolveStateAnimation("Stagger", "stagger");
        C = StateTime;
    }
    else if (Boss.IsFloating())
    {
        // The rising animation shows while she is below 200 and not sinking. It is not looped, so
        // it holds its last frame until the float takes over.
        Name = Air >= 200.f || Air < LastLift ? ResolveStateAnimation("Float", "float")
                                              : ResolveStateAnimation("FloatUp", "float_up");
        C = StateTime;
        bLoopAllowed = !Str::EqualsIgnoreCase(Name, "float_up");
    }
    else if (Air > 6.f)
    {
        if (const FVordelBossSpriteAnim* Anim = FindAnimation(ResolveStateAnimation("Hop", "hop_air")))
        {
            // The first half of the animation is for rising and the second for falling, one frame
            // for each 60 of height. Of 8 frames, a height of 130 shows frame 2 on the way up and
            // 5 on the way down, and 30 on the way down shows 7.
            const int32 H = Anim->Frames / 2;
            const int32 K = static_cast<int32>(std::floor(Air / 60.f));
            const int32 Frame = Air >= LastLift ? (H < 2 ? 0 : std::min(K, H - 1))
                                                : std::max(std::max(H, 1), Anim->Frames - 1 - std::max(K, 0));
            Direct(Anim, Frame);
            return;
        }
    }
    else if (LandedTime < 0.3f)
    {
        if (const FVordelBossSpriteAnim* Anim = FindAnimation(ResolveStateAnimation("Land", "hop_land")))
        {
            Direct(Anim, static_cast<int32>(std::floor(std::max(Anim->Frames, 1) * LandedTime / 0.3f)));
            return;
        }
    }
    else if (const float Squash = Boss.GetSquashWeight(); Squash > 0.12f)
    {
        if (const FVordelBossSpriteAnim* Anim = FindAnimation(ResolveStateAnimation("Crouch", "leap")))
        {
            // Two crouch frames: the second from a squash weight of 0.5 on.
            Direct(Anim, std::clamp(static_cast<int32>(std::floor(2.f * Squash)), 0,
                                    std::min(Anim->CountFrames() - 1, 1)));
            return;
        }
    }
    else if (std::abs(SideSpeed) > 900.f || DashTime < 0.2f)
    {
        // The ready pose lasts the first 0.12 seconds of a dash. A high sideways speed alone, long
        // after the last dash began, goes straight to the dash pose.
        Name = DashTime >= 0.12f ? ResolveStateAnimation("Dash", "dash") : ResolveStateAnimation("DashReady", "dash_ready");
        C = DashTime;
    }
    else
    {
        FVector TopAt;
        FVector TopVelocity;
        float Size = 0.f;
        float Spin = 0.f;
        float Lean = 0.f;
        const bool bTopOut = Boss.GetUmbrellaTopFlight(TopAt, TopVelocity, Size, Spin, Lean);
        if (std::abs(SideSpeed) > 40.f)
        {
            Name = bTopOut ? ResolveStateAnimation("WalkBare", "walk_bare") : ResolveStateAnimation("Walk", "walk");
            const FVordelBossSpriteData* Data = FindSpriteData();
            const float Cm = Data ? Data->CmPerPixel : 4.f;
            // Matches the walk to her speed so the feet do not slide much. At 4 cm per pixel the
            // normal rate belongs to 360 per second, so 540 plays at 1.5 times. The limits keep
            // slow steps moving and fast ones readable.
            Rate = std::clamp(std::abs(SideSpeed) / (90.f * Cm), 0.5f, 2.5f);
        }
        else if (bTopOut)
        {
            Name = ResolveStateAnimation("IdleBare", "idle_bare");
        }
        else if (Boss.IsProjectileLive("AxeRight") || Boss.IsProjectileLive("AxeLeft"))
        {
            Name = ResolveStateAnimation("IdleNoAxes", "idle_noaxes");
        }
        else
        {
            Name = ResolveStateAnimation("Idle", "idle");
        }
    }
    // The clock restarts on a change of animation and otherwise adds time at the current rate.
    // Adding up, rather than multiplying the total by the rate, keeps the walk from jumping when
    // her speed changes.
    if (!Str::EqualsIgnoreCase(Name, StateAnimName))
    {
        StateAnimName = Name;
        StateAnimSeconds = 0.f;
    }
    else
    {
        StateAnimSeconds += Rate * Dt;
    }
    const FVordelBossSpriteAnim* Anim = Name.empty() ? nullptr : FindAnimation(Name);
    if (!Anim)
    {
        Anim = FindAnimation("idle");
    }
    OutFrame.Anim = Anim;
    // A positive C is the state's own clock and wins. Walking and idling leave it at 0 and use the
    // running clock instead.
    OutFrame.Frame = Anim ? std::clamp(Anim->FrameAt(C > 0.f ? C : StateAnimSeconds, bLoopAllowed && Anim->Loop, 1.f),
                                       0, Anim->CountFrames() - 1)
                          : 0;
}

// Component -------------------------------------------------------------------------------------

UVordelBossSprite::UVordelBossSprite()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking after physics means the cards are placed from where she ended up this frame.
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void UVordelBossSprite::BeginPlay()
{
    Super::BeginPlay();
    LoadPictures();
}

float UVordelBossSprite::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

// Sets bReady only after the material and all pages have loaded; until then TickComponent returns
// at once and the 3D figure stays. Pages are kept in the data's order because cells refer to them
// by index.
bool UVordelBossSprite::LoadPictures()
{
    const FVordelBossSpriteData* Data = FindSpriteData();
    const FVordelBossSpriteFrames* Frames = FindSpriteFrames();
    if (!Data || !Frames)
    {
        return false;
    }
    CardMaterial = LoadObject<UMaterialInterface>(nullptr, CardMaterialPath);
    if (!CardMaterial)
    {
        return false;
    }
    PageTextures.clear();
    for (const std::string& Page : Frames->Pages)
    {
        UTexture2D* Texture = LoadObject<UTexture2D>(nullptr, Page);
        if (!Texture)
        {
            UE_LOG(LogVordel, Warning,
                   "Boss sprite: page %s is missing (run Tools/import_vordel_sprite); she stays the 3D figure",
                   Page.c_str());
            return false;
        }
        PageTextures.push_back(Texture);
    }
    // Prop sheets may be missing: a null texture leaves out that one prop and the sprite still
    // runs.
    auto Sheet = [](const FVordelBossSpriteProp& Prop)
    { return Prop.Sheet.empty() ? nullptr : LoadObject<UTexture2D>(nullptr, Prop.Sheet); };
    AxeTexture = Sheet(Data->Axe);
    UmbrellaTexture = Sheet(Data->Umbrella);
    LegTexture = Sheet(Data->Leg);
    bReady = true;
    return true;
}

// Grows the pool until Index exists and gives that card back. Cards are reused from tick to tick
// for whatever is drawn at that position, so callers must set everything about them, as DrawCard
// does. Returns null without an owner.
UStaticMeshComponent* UVordelBossSprite::GetCard(int32 Index)
{
    AActor* Owner = GetOwner();
    while (Owner && Num(Cards) <= Index)
    {
        FVordelBossSpriteCard Made;
        const std::string Name = Str::Printf("BossSprite2DCard%d", Num(Cards));
        auto* Card = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), FName(Name));
        Card->SetMobility(EComponentMobility::Movable);
        Card->SetStaticMesh(PlaneMesh());
        Card->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Card->SetGenerateOverlapEvents(false);
        Card->SetCanEverAffectNavigation(false);
        Card->SetCastShadow(false);
        Card->SetupAttachment(this);
        // DrawCard works out the full size of a card, so her own scale must not be applied on top
        // of it.
        Card->SetUsingAbsoluteScale(true);
        Card->SetVisibility(false);
        // Her pixels are the sheet's: the look leaves them as drawn, and draws the scene at full size
        // only while they are finer than its grid.
        const FVordelBossSpriteData* Sheet = FindSpriteData();
        IVordelLookService::KeepOwnPixelsAt(*Card, Sheet ? Sheet->CmPerPixel : 0.f);
        Owner->AddInstanceComponent(Card);
        Card->RegisterComponent();
        Made.Card = Card;
        if (CardMaterial)
        {
            Made.Material = Card->CreateDynamicMaterialInstance(0, CardMaterial.Get());
            if (const FVordelBossSpriteData* Data = FindSpriteData(); Data && Made.Material)
            {
                Made.Material->SetScalarParameterValue("SelfLight", Data->SelfLight);
            }
        }
        Cards.push_back(Made);
    }
    return IsValidIndex(Cards, Index) ? Cards[static_cast<size_t>(Index)].Card.Get() : nullptr;
}

// Due at once when a fast stretch begins, then each time Every seconds have passed. With Every at
// 0.05 and ticks of 0.016, the next ghost comes on the fourth tick. The speed flag is updated even
// when no body was drawn.
bool UVordelBossSprite::IsAfterimageDue(float Dt, bool bFast, bool bBody, float Every)
{
    const bool bStarted = bFast && !bWasFast;
    bWasFast = bFast;
    AfterimageClock += Dt;
    if (!bFast || !bBody || (!bStarted && AfterimageClock < Every))
    {
        return false;
    }
    AfterimageClock = 0.f;
    ++AfterimageCount;
    return true;
}

// Hides the cards a tick did not use and keeps them for later. Without it, a leg or axe that is
// gone would stay on screen.
void UVordelBossSprite::HideCardsFrom(int32 Index)
{
    for (int32 I = std::max(Index, 0); I < Num(Cards); ++I)
    {
        if (UStaticMeshComponent* Card = Cards[static_cast<size_t>(I)].Card.Get(); Card && Card->IsVisible())
        {
            Card->SetVisibility(false);
        }
    }
}

int32 UVordelBossSprite::CountDrawnCards() const
{
    int32 Count = 0;
    for (const FVordelBossSpriteCard& Card : Cards)
    {
        Count += Card.Card && Card.Card->IsVisible() ? 1 : 0;
    }
    return Count;
}

// Shows the pixel rectangle X0, Y0 to X1, Y1 of Picture on one card, centred on Point and turned
// by Angle in radians. Push brings it nearer to the camera, which is how parts are layered. A
// missing picture, card or material draws nothing.
void UVordelBossSprite::DrawCard(int32 Index, UTexture2D* Picture, double X0, double Y0, double X1, double Y1,
                                 const FVector& Point, double Angle, bool bMirrored, double Push)
{
    UStaticMeshComponent* Card = GetCard(Index);
    if (!Picture || !Card || !Cards[static_cast<size_t>(Index)].Material)
    {
        return;
    }
    FVordelBossSpriteCard& Entry = Cards[static_cast<size_t>(Index)];
    UMaterialInstanceDynamic* Material = Entry.Material.Get();
    const double W = Picture->GetSizeX() < 2 ? 1.0 : Picture->GetSizeX();
    const double H = Picture->GetSizeY() < 2 ? 1.0 : Picture->GetSizeY();
    // The sheet is set again only when the card changes pictures; the rectangle changes with the
    // frame and is set on every call.
    if (Entry.LastPicture.Get() != Picture)
    {
        Entry.LastPicture = Picture;
        Material->SetTextureParameterValue("Sheet", Picture);
        Material->SetVectorParameterValue("SheetSize", FLinearColor(static_cast<float>(W), static_cast<float>(H), 0, 0));
    }
    Material->SetVectorParameterValue("Frame", FLinearColor(static_cast<float>(X0 / W), static_cast<float>(Y0 / H),
                                                            static_cast<float>((X1 - X0) / W),
                                                            static_cast<float>((Y1 - Y0) / H)));
    Material->SetScalarParameterValue("Flip", bMirrored ? 1.f : 0.f);
    Material->SetScalarParameterValue("Fade", FlatAlpha);
    Material->SetScalarParameterValue("Flat", FlatParam);
    const FVordelBossSpriteData* Data = FindSpriteData();
    const double C = Data ? Data->CmPerPixel : 4.0;
    const double Toward = Data ? Data->TowardCamera : 30.0;
    // The plane's X runs along the picture's width and its Y down the picture, turned in the card plane.
    const FVector Up(0, 0, 1);
    const FVector Along = ScreenRight * std::cos(Angle) + Up * std::sin(Angle);
    const FVector Down = ScreenRight * std::sin(Angle) - Up * std::cos(Angle);
    const FQuat Rotation = FQuat::MakeFromXY(Along, Down);
    const double D = FVector::DotProduct(CameraLocation - Point, ToCamera);
    // Moves the card toward the camera and shrinks it by the same factor, so it covers the same
    // spot on screen while standing in front of other things. At distance 1000 with 33 to move,
    // the factor is 0.967. It stops at half the distance, and a point at or behind the camera is
    // not moved.
    const double K = D <= 1.0 ? 1.0 : std::clamp((D - (Push + Toward)) / D, 0.5, 1.0);
    Card->SetWorldTransform(FTransform(Rotation, CameraLocation + (Point - CameraLocation) * K,
                                       FVector((X1 - X0) * C * 0.01 * K, (Y1 - Y0) * C * 0.01 * K, 1.0)));
    if (!Card->IsVisible())
    {
        Card->SetVisibility(true);
    }
}

// Draws one cell of a prop's strip, animated by world time, and returns the next free card index.
// When nothing can be drawn it returns Index unchanged, so no gap appears in the sequence of
// cards.
int32 UVordelBossSprite::DrawPropCell(const FVordelBossSpriteProp& Prop, UTexture2D* Sheet, std::string_view Strip,
                                      const FVector& Point, double Depth, int32 Index)
{
    int32 Row = Prop.FindRow(Strip);
    // An axe sheet without a strip of that name uses its first row. The prop is recognised by its
    // address in the store, so a copy of it would not qualify.
    if (Row < 0 && &Prop == &GetSpriteData().Data.Axe && Str::EqualsIgnoreCase(Strip, "spin"))
    {
        Row = 0;
    }
    if (!Sheet || Prop.CellWidth <= 0 || Row < 0)
    {
        return Index;
    }
    const double C = GetSpriteData().Data.CmPerPixel;
    const int32 N = Prop.CountFrames(Strip);
    // At 12 frames a second, 1.5 seconds is count 18, which in a strip of 4 is column 2.
    const int64 Column = static_cast<int64>(std::floor(static_cast<double>(Now()) * Prop.Fps)) % N;
    const double Col = static_cast<double>(Column < 0 ? Column + N : Column);
    const FVector At(Snap(Point.X, C), Point.Y, Snap(Point.Z, C));
    const double Cw = Prop.CellWidth;
    const double Ch = Prop.CellHeight;
    // Shifts the card so that the prop's anchor pixel lands on the point. A cell 64 wide with its
    // anchor at 20 and 4 cm per pixel moves 48 along the screen, and the other way when she faces
    // left.
    const FVector Centre =
        At + ScreenRight * ((Cw * 0.5 - Prop.AnchorX) * C * Facing) + FVector(0, 0, (Prop.AnchorY - Ch * 0.5) * C);
    DrawCard(Index, Sheet, Col * Cw, Row * Ch, (Col + 1) * Cw, (Row + 1) * Ch, Centre, 0.0, Facing < 0.f, Depth);
    return Index + 1;
}

// Replaces axe meshes that are off her figure with spinning cards and hides the meshes. Call it
// with bDraw false when the sprite goes away: nothing is then kept hidden, and the meshes come
// back.
int32 UVordelBossSprite::DrawThrownAxes(const AVordelBoss& Boss, int32 Index, bool bDraw)
{
    // The meshes to look for are collected once, and two slots sharing a mesh add it once.
    if (!bAxeMeshesCollected)
    {
        bAxeMeshesCollected = true;
        if (UVordelVisuals* Visuals = UVordelVisuals::Get(this))
        {
            for (const char* Slot : {"Boss.AxeRight", "Boss.AxeLeft"})
            {
                FVordelVisualSlot Found;
                if (Visuals->FindSlot(FName(Slot), Found))
                {
                    if (UObject* Mesh = Visuals->LoadMesh(FName(Slot));
                        Mesh && std::find(AxeMeshes.begin(), AxeMeshes.end(), Mesh) == AxeMeshes.end())
                    {
                        AxeMeshes.push_back(Mesh);
                    }
                }
            }
        }
    }
    const FVordelBossSpriteData& Data = GetSpriteData().Data;
    std::vector<TObjectPtr<UStaticMeshComponent>> Hidden;
    std::vector<UStaticMeshComponent*> Meshes;
    Boss.GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        if (!Mesh || !Mesh->GetStaticMesh() ||
            std::find(AxeMeshes.begin(), AxeMeshes.end(), static_cast<UObject*>(Mesh->GetStaticMesh())) ==
                AxeMeshes.end())
        {
            continue;
        }
        bool bOnFigure = false;
        for (const USceneComponent* P = Mesh->GetAttachParent(); P; P = P->GetAttachParent())
        {
            bOnFigure = bOnFigure || P == FigureRoot.Get();
        }
        // A mesh hidden here on an earlier tick no longer counts as visible, so the list is what
        // keeps it drawn as a card. Other hidden meshes are left out.
        const bool bWasHidden = std::find(ThrownHidden.begin(), ThrownHidden.end(), Mesh) != ThrownHidden.end();
        if (bOnFigure || !(Mesh->IsVisible() || bWasHidden))
        {
            continue;
        }
        if (bDraw && AxeTexture && Data.Axe.CellWidth > 0)
        {
            if (Mesh->IsVisible())
            {
                Mesh->SetHiddenInGame(true, true);
            }
            Hidden.push_back(Mesh);
            Index = DrawPropCell(Data.Axe, AxeTexture.Get(), "spin", Mesh->GetComponentLocation(), 3.0, Index);
        }
    }
    // Whatever was hidden last tick but not this one gets its visibility back. Only meshes this
    // method hid are touched.
    for (const TObjectPtr<UStaticMeshComponent>& Was : ThrownHidden)
    {
        if (Was && std::find(Hidden.begin(), Hidden.end(), Was) == Hidden.end())
        {
            Was->SetHiddenInGame(false, true);
        }
    }
    ThrownHidden = std::move(Hidden);
    return Index;
}

// Follows the canopy on the 3D figure, which keeps posing behind the cards, and draws the open
// umbrella at its place. The first visible canopy found is the one drawn.
int32 UVordelBossSprite::DrawHeldUmbrella(const AVordelBoss& Boss, int32 Index)
{
    const FVordelBossSpriteProp& Prop = GetSpriteData().Data.Umbrella;
    const int32 Row = Prop.FindRow("open");
    if (!UmbrellaTexture || Prop.CellWidth <= 0 || Row < 0 || !FigureRoot)
    {
        return Index;
    }
    if (!CanopyMesh)
    {
        if (UVordelVisuals* Visuals = UVordelVisuals::Get(this))
        {
            CanopyMesh = Visuals->LoadMesh(FName("Boss.Canopy"));
        }
    }
    std::vector<USceneComponent*> Parts;
    FigureRoot->GetChildrenComponents(true, Parts);
    for (USceneComponent* Part : Parts)
    {
        auto* Mesh = Cast<UStaticMeshComponent>(Part);
        if (!Mesh || !CanopyMesh || Mesh->GetStaticMesh() != CanopyMesh.Get() || !Mesh->IsVisibleInWorld())
        {
            continue;
        }
        const double C = GetSpriteData().Data.CmPerPixel;
        // The picture turns in the card plane as far as the canopy's crown leans out of upright.
        const FVector CrownUp = Mesh->GetComponentQuat().RotateVector(FVector(0, 0, 1));
        // A crown leaning 30 degrees to the right of the screen gives -30, since positive angles
        // turn the card the other way.
        const double Turn = std::atan2(-FVector::DotProduct(CrownUp, ScreenRight), CrownUp.Z);
        const double A = (Prop.CellWidth * 0.5 - Prop.AnchorX) * C * Facing;
        const double B = (Prop.AnchorY - Prop.CellHeight * 0.5) * C;
        const FVector At = Mesh->GetComponentLocation();
        // The offset from anchor to centre is turned by the same angle, so the picture swings
        // about its anchor and not its middle.
        const FVector Centre = FVector(Snap(At.X, C), At.Y, Snap(At.Z, C)) +
                               ScreenRight * (A * std::cos(Turn) - B * std::sin(Turn)) +
                               FVector(0, 0, A * std::sin(Turn) + B * std::cos(Turn));
        DrawCard(Index, UmbrellaTexture.Get(), 0.0, Row * Prop.CellHeight, Prop.CellWidth, (Row + 1) * Prop.CellHeight,
                 Centre, Turn, Facing < 0.f, 1.5);
        return Index + 1;
    }
    return Index;
}

// Draws a thigh or shin from its joint outward along Angle, and returns the next free card index.
// While the legs grow, only that share of the cell is shown, at that share of its length.
int32 UVordelBossSprite::DrawLegSegment(std::string_view Strip, double JointX, double JointZ, double Angle,
                                        double Depth, int32 Index)
{
    const FVordelBossSpriteData& Data = GetSpriteData().Data;
    const FVordelBossSpriteProp& Leg = Data.Leg;
    double A = Angle;
    if (ScreenRight.X < 0.0)
    {
        // Angles are reckoned along world X. When the screen's right points the other way they are
        // mirrored, so 30 degrees becomes 150.
        A = Pi - A;
    }
    int32 Row = -1;
    // A segment pointing left uses the strip's own left version where the sheet has one, and the
    // common strip otherwise.
    if (std::cos(A) < 0.0)
    {
        Row = Leg.FindRow(std::string(Strip) + "_l");
    }
    if (Row < 0)
    {
        Row = Leg.FindRow(Strip);
    }
    if (Row < 0 || !LegTexture || Leg.CellWidth <= 0)
    {
        return Index;
    }
    const double W = Data.CmPerPixel;
    const double Cw = Leg.CellWidth;
    const double Ch = Leg.CellHeight;
    const FVector Up(0, 0, 1);
    const FVector D = ScreenRight * std::cos(A) + Up * std::sin(A);
    const FVector N = ScreenRight * -std::sin(A) + Up * std::cos(A);
    // The joint's X is along world X; the card plane runs through the figure's anchor.
    const FVector Joint(JointX, SpriteLocation.Y, JointZ);
    const FVector Centre = Joint + D * ((Cw * 0.5 - Leg.AnchorX) * W * LegGrowth) - N * ((Ch * 0.5 - Leg.AnchorY) * W);
    DrawCard(Index, LegTexture.Get(), 0.0, Row * Ch, Cw * LegGrowth, (Row + 1) * Ch, Centre, A, false, Depth);
    return Index + 1;
}

int32 UVordelBossSprite::DrawLegs(const AVordelBoss& Boss, int32 Index, float Dt)
{
    const FVordelBossSpriteData& Data = GetSpriteData().Data;
    if (!LegTexture || !Boss.HasLegsOut())
    {
        LegGrowth = 0.f;
        Legs.clear();
        return Index;
    }
    LegGrowth = std::min(LegGrowth + Dt / 0.28f, 1.f);
    const int32 PerSide = std::clamp(Data.LegsPerSide, 1, 6);
    Legs.resize(static_cast<size_t>(2 * PerSide));
    // This animation already has legs in its pictures. Dropping the states makes the feet start
    // from their rest places when the drawn legs return.
    if (CurrentAnim && CurrentAnim->HasLegs)
    {
        Legs.clear();
        return Index;
    }
    const double W = Data.CmPerPixel;
    const double Upper = W * Data.LegUpper * LegGrowth;
    const double Lower = W * Data.LegLower * LegGrowth;
    const double Reach = Upper + Lower;
    const double Lean = std::clamp(0.12 * SideSpeed, -26.0 * W, 26.0 * W);
    const double HipZ = SpriteLocation.Z + W * Data.LegHipY;
    const double Ground = Boss.GetGroundHeight();
    const double Rise = HipZ - Ground;
    const double AnchorX = SpriteLocation.X;
    const double Travel = SideSpeed * ScreenRight.X;
    int32 Stepping[2] = {0, 0};
    for (int32 I = 0; I < Num(Legs); ++I)
    {
        const int32 B = I % PerSide;
        // Legs are split into two alternating sets. With three a side, legs 0, 2 and 4 form one
        // set and 1, 3 and 5 the other, so neighbours do not lift together.
        const int32 Set = (I / PerSide + B) % 2;
        Stepping[Set] += Legs[static_cast<size_t>(I)].Progress >= 0.f ? 1 : 0;
    }
    // Two passes put the far legs, those with odd B, on earlier cards than the near ones.
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        for (int32 I = 0; I < Num(Legs); ++I)
        {
            const int32 B = I % PerSide;
            const bool bFar = B % 2 == 1;
            if (bFar != (Pass == 0))
            {
                continue;
            }
            FLegState& L = Legs[static_cast<size_t>(I)];
            const double S = I < PerSide ? -1.0 : 1.0;
            const int32 Set = (I / PerSide + B) % 2;
            const double HipX = AnchorX + (B * Data.LegHipStepX + Data.LegHipX) * S * W;
            double FootZ = Ground;
            // Too high for the feet to reach the ground: they hang at half the legs' reach and any
            // step in progress is dropped.
            if (Rise > 0.97 * Reach)
            {
                L.bPlaced = true;
                L.Progress = -1.f;
                L.FootX = HipX + (B * 6 + 16) * S * W;
                FootZ = HipZ - 0.5 * Reach;
            }
            else
            {
                // The rest place is the data's spread, limited to what the leg can reach at 92% of
                // its length (0.8464 is 0.92 squared). A reach of 200 at a height of 150 allows
                // about 107 beyond the hip. Lean then shifts the feet toward where she is heading.
                const double RestX =
                    std::min(std::sqrt(std::max(0.8464 * Reach * Reach - Rise * Rise, 0.0)) + std::abs(HipX - AnchorX),
                             (B * Data.LegRestStepX + Data.LegRestX) * W) *
                        S +
                    AnchorX + Lean;
                if (!L.bPlaced)
                {
                    L.bPlaced = true;
                    L.FootX = RestX;
                }
                if (L.Progress >= 0.f)
                {
                    // A step takes 0.12 seconds: straight across, with the foot raised by up to 10
                    // pixels halfway.
                    L.Progress += Dt / 0.12f;
                    const float P = std::min(L.Progress, 1.f);
                    L.FootX = L.StartX + (L.TargetX - L.StartX) * P;
                    FootZ += std::sin(P * Pi) * 10.0 * W;
                    if (P >= 1.f)
                    {
                        L.Progress = -1.f;
                        Stepping[Set] = std::max(Stepping[Set] - 1, 0);
                    }
                }
                else if (std::abs(L.FootX - RestX) > (B * 2 + 15) * W && Stepping[1 - Set] == 0)
                {
                    L.StartX = L.FootX;
                    L.Progress = 0.f;
                    L.TargetX = RestX + (Travel > 0.0 ? 4.0 * W : (Travel < 0.0 ? -4.0 * W : 0.0));
                    ++Stepping[Set];
                }
            }
            const double Dx = L.FootX - HipX;
            const double Dz = FootZ - HipZ;
            // Keeps hip, knee and foot a real triangle: not stretched past both segments and not
            // closer than their difference. Otherwise the angle below would have no solution.
            const double Dist = std::clamp(std::sqrt(Dx * Dx + Dz * Dz), std::abs(Upper - Lower) + 0.01, Reach - 0.01);
            // The law of cosines gives the angle between the thigh and the line to the foot. With
            // both segments 100 and the foot 120 away the cosine is 0.6, about 53 degrees.
            const double Cos = (Dist * Dist + Upper * Upper - Lower * Lower) / std::max(2.0 * Upper * Dist, 0.0001);
            const double Bend = std::acos(std::clamp(Cos, -1.0, 1.0));
            const double R = std::atan2(Dz, Dx);
            // Two knee positions fit; the one with the higher knee is taken.
            const double Thigh = std::sin(R - Bend) <= std::sin(R + Bend) ? R + Bend : R - Bend;
            const double KneeX = HipX + Upper * std::cos(Thigh);
            const double KneeZ = HipZ + Upper * std::sin(Thigh);
            const double Shin = std::atan2(FootZ - KneeZ, L.FootX - KneeX);
            Index = DrawLegSegment(bFar ? "thigh_far" : "thigh", HipX, HipZ, Thigh, bFar ? -2.25 : -1.25, Index);
            Index = DrawLegSegment(bFar ? "shin_far" : "shin", KneeX, KneeZ, Shin, bFar ? -2.0 : -1.0, Index);
        }
    }
    return Index;
}

// Takes the 3D figure out of the main pass, or puts it back. The root is looked up by name until
// found. The parts are gone through on a change and again every half second, so parts attached in
// the meantime follow suit.
void UVordelBossSprite::SetFigureHidden(AVordelBoss& Boss, bool bHidden)
{
    if (const UWorld* World = GetWorld())
    {
        FigureRecheck -= World->GetDeltaSeconds();
    }
    if (!FigureRoot)
    {
        std::vector<USceneComponent*> Scenes;
        Boss.GetComponents(Scenes);
        for (USceneComponent* Scene : Scenes)
        {
            if (Scene && Str::EqualsIgnoreCase(Scene->GetName(), "BossVisualRoot"))
            {
                FigureRoot = Scene;
                break;
            }
        }
    }
    if (!FigureRoot)
    {
        bFigureHidden = false;
        return;
    }
    if (bHidden == bFigureHidden && FigureRecheck > 0.f)
    {
        return;
    }
    // Out of the frame, not hidden: her figure still casts its shadow on the deck under the cards.
    std::vector<USceneComponent*> All;
    FigureRoot->GetChildrenComponents(true, All);
    for (USceneComponent* Scene : All)
    {
        if (auto* Primitive = Cast<UPrimitiveComponent>(Scene))
        {
            if (Primitive->bRenderInMainPass == bHidden)
            {
                Primitive->bRenderInMainPass = !bHidden;
                Primitive->MarkRenderStateDirty();
            }
        }
    }
    bFigureHidden = bHidden;
    FigureRecheck = 0.5f;
}

// Gives the world places of the axe tip and the hand in the frame on screen. Points are pixels
// from her anchor with y downward: (10, -30) at 4 cm per pixel, facing left, is 40 to the left and
// 120 up. On false the two outputs are not written.
bool UVordelBossSprite::GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const
{
    if (!bShown || !bBodyDrawn || !CurrentAnim || !IsValidIndex(CurrentAnim->Points, CurrentFrame))
    {
        return false;
    }
    const FVordelBossSpritePoints& P = CurrentAnim->Points[static_cast<size_t>(CurrentFrame)];
    if (!HasPoint(P.AxeF) || !HasPoint(P.HandF))
    {
        return false;
    }
    const double C = GetSpriteData().Data.CmPerPixel;
    auto World = [&](const std::vector<float>& Pt)
    { return SpriteLocation + ScreenRight * (Pt[0] * C * Facing) - FVector(0, 0, Pt[1] * C); };
    OutAxeTip = World(P.AxeF);
    OutHand = World(P.HandF);
    return true;
}

void UVordelBossSprite::TickComponent(float DeltaTime, ELevelTick TickType,
                                      FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    auto* Boss = Cast<AVordelBoss>(GetOwner());
    if (!bReady || !Boss)
    {
        return;
    }
    const FVordelBossSpriteData& Data = GetSpriteData().Data;
    const double C = Data.CmPerPixel;
    const float Dt = DeltaTime;

    auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    FRotator CameraRotation = FRotator::ZeroRotator;
    CameraLocation = FVector::ZeroVector;
    if (Player && Player->Camera)
    {
        CameraRotation = Player->Camera->GetComponentRotation();
        CameraLocation = Player->Camera->GetComponentLocation();
        // Makes this tick run after the player's reality component, so it reads that component's
        // values of the same frame. Added once.
        if (!bAfterRealityTick && Player->Reality)
        {
            PrimaryComponentTick.AddPrerequisite(&Player->Reality->PrimaryComponentTick);
            bAfterRealityTick = true;
        }
    }
    else if (APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
             Controller && Controller->GetPlayerCameraManager())
    {
        CameraRotation = Controller->GetPlayerCameraManager()->GetCameraRotation();
        CameraLocation = Controller->GetPlayerCameraManager()->GetCameraLocation();
    }
    // The cards stand upright, so the camera's right is flattened to the floor. ToCamera is the
    // flat direction at right angles to it, back toward the viewer.
    FVector Right = CameraRotation.Quaternion().RotateVector(FVector(0, 1, 0));
    Right.Z = 0;
    ScreenRight = Right.SizeSquared() > 1e-8 ? Right.GetSafeNormal() : FVector(1, 0, 0);
    ToCamera = FVector(-ScreenRight.Y, ScreenRight.X, 0);

    const uint8 State = static_cast<uint8>(Boss->GetState());
    StateTime = State == LastState ? StateTime + Dt : 0.f;
    LastState = State;
    const FVector Root = Boss->GetActorLocation();
    if (bHasLastLocation && Dt > 0.0001f)
    {
        const float Speed = static_cast<float>(FVector::DotProduct(Root - LastBossLocation, ScreenRight) / Dt);
        // Smoothed so a single uneven frame does not flip her between walking and idling: at 0.016
        // seconds it moves 32% of the way to the new speed.
        SideSpeed += (Speed - SideSpeed) * std::min(Dt * 20.f, 1.f);
    }
    bHasLastLocation = true;
    LastBossLocation = Root;
    const float Lift = Boss->GetAirHeight();
    // Starts at 0 on the tick her height drops through 6, which is what triggers the landing pose.
    LandedTime = LastLift > 6.f && Lift <= 6.f ? 0.f : LandedTime + Dt;
    if (Boss->GetDashCount() == LastDashCount)
    {
        DashTime += Dt;
    }
    else
    {
        LastDashCount = Boss->GetDashCount();
        DashTime = 0.f;
    }
    const double Along = FVector::DotProduct(ScreenRight, Boss->GetActorForwardVector());
    // She is mirrored by her own facing while that lies clearly along the screen. When she looks
    // nearly into or out of it she faces the player, and without one she keeps her last side.
    if (std::abs(Along) > 0.2)
    {
        Facing = Along >= 0.0 ? 1.f : -1.f;
    }
    else if (Player)
    {
        Facing = FVector::DotProduct(Player->GetActorLocation() - Root, ScreenRight) >= 0.0 ? 1.f : -1.f;
    }
    FlatAlpha = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    const bool bOff = Boss->bHarmless || Boss->IsGiantActive() || Boss->IsHidden();
    const bool bShow = !bOff && FlatAlpha > 0.004f;
    // The 3D figure leaves the picture only when the view is entirely flat. During the change both
    // are drawn, the cards by FlatAlpha and the figure fading the other way.
    const bool bFullyFlat = bShow && FlatAlpha >= 0.999f;

    float FigureShare = 1.f;
    float PoseLift = 0.f;
    UVordelAttackData* Attacks = UVordelAttackData::Get(this);
    if (const std::string PoseName = Boss->GetUmbrellaPoseName(); Attacks && !PoseName.empty())
    {
        if (const FUmbrellaPose* Pose = Attacks->FindUmbrellaPose(PoseName))
        {
            FigureShare = Pose->Figure;
            PoseLift = Pose->FigureLiftCm;
        }
    }
    // Eases toward the umbrella pose's lift and snaps to it once within 0.0001, so it does not
    // creep on for ever.
    FigureLift += (PoseLift - FigureLift) * std::clamp(Dt * 5.f, 0.f, 1.f);
    if ((PoseLift - FigureLift) * (PoseLift - FigureLift) < 1e-8f)
    {
        FigureLift = PoseLift;
    }

    SetFigureHidden(*Boss, bFullyFlat);
    if (FigureRoot)
    {
        if (IVordelLookService* Look = IVordelLookService::Get(this))
        {
            Look->FadeFigure(FigureRoot.Get(), bOff ? 1.f : 1.f - FlatAlpha);
        }
    }

    FVordelBossSpriteFrame Choice;
    bool bChosen = false;
    if (!ForcedAnimation.empty())
    {
        if (const FVordelBossSpriteAnim* Anim = FindAnimation(ForcedAnimation))
        {
            Choice.Anim = Anim;
            Choice.Frame = std::clamp(ForcedFrame, 0, Anim->CountFrames() - 1);
            Choice.Source = "forced";
            bChosen = true;
        }
    }
    FVordelBossSpritePose Pose;
    // A forced animation outranks the attack, and the attack outranks her state. World time goes
    // in as the clock for looping steps.
    if (!bChosen && Attacks && Boss->GetSpritePose(Pose, false))
    {
        if (const FAttackTiming* Row = VordelBossSpriteRows::Find(*Attacks, Pose.AttackID))
        {
            bChosen = ResolveAttackFrame(*Row, Pose.Seconds, Pose.Length, Choice, Now());
        }
    }
    if (!bChosen)
    {
        Choice = FVordelBossSpriteFrame();
        ChooseStateFrame(*Boss, Dt, Choice);
    }
    CurrentAnim = Choice.Anim;
    CurrentFrame = Choice.Frame;
    CurrentStep = Choice.Step;
    StrikeTime = Choice.StrikeSeconds;
    bAtStrikeFrame = Choice.bAtStrike;
    LiftPx = Choice.Lift;
    FrameSource = Choice.Source;

    if (!bShow)
    {
        bShown = false;
        bBodyDrawn = false;
        bWasFast = false;
        // The hidden sprite still puts its helpers in order: legs start over, thrown axe meshes
        // come back, and the cards are hidden after the calls that might have shown some.
        DrawLegs(*Boss, 0, 0.f);
        LegGrowth = 0.f;
        DrawThrownAxes(*Boss, 0, false);
        HideCardsFrom(0);
        // Forgets her health, so damage taken while the sprite was away does not flash when it
        // returns.
        LastHealth = -1.f;
        LastLift = Lift;
        return;
    }
    bShown = true;
    if (LastHealth >= 0.f && Boss->GetHealth() < LastHealth - 0.0001f)
    {
        HitFlashLeft = Data.HitFlashSeconds;
    }
    LastHealth = Boss->GetHealth();
    HitFlashLeft = std::max(HitFlashLeft - Dt, 0.f);

    FVector FlinchDirection;
    const float Flinch = Boss->GetFlinch(FlinchDirection);
    const double X = Root.X + FVector::DotProduct(FlinchDirection, ScreenRight) * Flinch * Data.FlinchPx * C * ScreenRight.X;
    // Animations with drawn legs already stand on the ground, so they get no extra height. LiftPx
    // is in pixels and is converted; FigureLift is already in centimetres.
    const double Raise = CurrentAnim && CurrentAnim->HasLegs ? 0.0 : C * LiftPx + FigureLift;
    const double Z = Boss->GetGroundHeight() + Lift + Raise;
    SpriteLocation = FVector(Snap(X, C), Root.Y, Snap(Z, C));

    // In a pose that shows 0.3 of her figure or less, the spinning dome takes the place of her
    // body, unless the animation is one marked custom.
    const bool bDome = FigureShare <= 0.3f && !(CurrentAnim && Str::EqualsIgnoreCase(CurrentAnim->Source, "custom"));
    bBodyDrawn = false;
    if (CurrentAnim && IsValidIndex(CurrentAnim->Cells, CurrentFrame) && !bDome)
    {
        const FVordelBossSpriteCell& Cell = CurrentAnim->Cells[static_cast<size_t>(CurrentFrame)];
        if (IsValidIndex(PageTextures, Cell.Page) && Cell.W > 0 && Cell.H > 0)
        {
            // Cells are cut-outs of a larger frame, so their offset is added before the anchor is
            // taken off. With OffX 100, width 60, anchor 176 and 4 cm per pixel the centre is 184
            // to the left, or to the right when mirrored.
            const FVector Point = SpriteLocation +
                                  ScreenRight * ((Cell.OffX + Cell.W * 0.5 - CurrentAnim->AnchorX) * Facing * C) -
                                  FVector(0, 0, (Cell.H * 0.5 + Cell.OffY - CurrentAnim->AnchorY) * C);
            FlatParam = HitFlashLeft > 0.f ? Data.HitFlash : 0.f;
            DrawCard(0, PageTextures[static_cast<size_t>(Cell.Page)].Get(), Cell.X, Cell.Y, Cell.X + Cell.W,
                     Cell.Y + Cell.H, Point, 0.0, Facing < 0.f, 0.0);
            // The flash belongs to the body card alone. DrawCard reads this field, so it must be
            // cleared before the legs and props are drawn.
            FlatParam = 0.f;
            bBodyDrawn = true;
            BodyTopCm = static_cast<float>((CurrentAnim->AnchorY - Cell.OffY) * C);
        }
    }
    // Her figure leaves no ghosts while the sprite shows: a dash leaves ghosts of the sprite's body card
    // instead, at her figure's streak rate, fade and colour. A dash is read by her speed across the
    // picture.
    if (IsAfterimageDue(Dt, std::abs(SideSpeed) > 0.6f * Boss->DashSpeed, bBodyDrawn, Boss->StreakSeconds))
    {
        IVordelVfxService* Effects = IVordelVfxService::Get(this);
        if (AVordelVfxField* Field = Effects ? Effects->GetField() : nullptr; Field && GetCard(0))
        {
            Field->AddCardGhost(*GetCard(0), Boss->StreakColor, Boss->StreakFadeSeconds, 1.6f, 0.55f);
        }
    }
    // N is the next free card from here on: each draw call takes it and returns the new value.
    // HideCardsFrom needs the final one.
    int32 N = bBodyDrawn ? 1 : 0;
    N = DrawLegs(*Boss, N, Dt);
    FVector TopAt;
    FVector TopVelocity;
    float TopSize = 0.f;
    float Spin = 0.f;
    float TopLean = 0.f;
    // While the top is flying it is drawn there, and the held umbrella is left out.
    if (UmbrellaTexture && Data.Umbrella.CellWidth > 0 &&
        Boss->GetUmbrellaTopFlight(TopAt, TopVelocity, TopSize, Spin, TopLean) && TopSize > 0.05f)
    {
        N = DrawPropCell(Data.Umbrella, UmbrellaTexture.Get(), "spin_tip", TopAt, 2.0, N);
    }
    else if (!bDome)
    {
        N = DrawHeldUmbrella(*Boss, N);
    }
    N = DrawThrownAxes(*Boss, N, true);
    if (bDome && UmbrellaTexture && Data.Umbrella.FindRow("dome_spin") >= 0)
    {
        N = DrawPropCell(Data.Umbrella, UmbrellaTexture.Get(), "dome_spin", SpriteLocation, 1.0, N);
    }
    HideCardsFrom(N);
    // Stored at the very end, since the state choice above compares this tick's height with the
    // last one to tell rising from falling.
    LastLift = Lift;
}

// Attack copies ---------------------------------------------------------------------------------

namespace VordelBossSpriteRows
{
// Hands out copies of attack rows that stay in place between ticks, so the table is not searched
// each time. Unknown ids are remembered too. The pointer is into the cache, so use it before
// calling again.
const FAttackTiming* Find(UVordelAttackData& Data, const std::string& AttackID)
{
    struct FCache
    {
        int32 Serial = -1;
        OrderedMap<std::string, FAttackTiming> Rows;
        OrderedMap<std::string, bool> Missing;
    };
    static FCache Cache;
    // A reload of the attack table (its file changed) drops every copy: strike frames keep its times.
    if (Cache.Serial != Data.GetLoadSerial())
    {
        Cache.Serial = Data.GetLoadSerial();
        Cache.Rows.Empty();
        Cache.Missing.Empty();
    }
    const std::string Key = Str::ToLower(AttackID);
    if (const FAttackTiming* Row = Cache.Rows.Find(Key))
    {
        return Row;
    }
    if (Cache.Missing.Contains(Key))
    {
        return nullptr;
    }
    FAttackTiming Row;
    if (!Data.FindAttack(AttackID, Row))
    {
        Cache.Missing.Add(Key, true);
        return nullptr;
    }
    return &Cache.Rows.Add(Key, std::move(Row));
}
} // namespace VordelBossSpriteRows

// Describes where she is in the current attack, for the sprite or others to pose from. Returns
// false outside windup, active and recovery. With bWholeRow false, a sequence is reported as the
// part now playing, on that part's own clock.
bool AVordelBoss::GetSpritePose(FVordelBossSpritePose& OutPose, bool bWholeRow) const
{
    const EBossState State = GetState();
    if (State != EBossState::Windup && State != EBossState::Active && State != EBossState::Recovery)
    {
        return false;
    }
    const FAttackTiming& Row = CurrentAttack;
    // These two kinds stay active for as long as the shield or hazard lasts, so their clock stands
    // still at the end of the windup. With a windup of 1.2 it reads 1.2 throughout, and 1.5 when
    // recovery is 0.3 seconds old.
    const bool bHeld = Row.RowKind == EAttackKind::ShellShield || Row.RowKind == EAttackKind::Hazard;
    const float StateSeconds = GetStateSeconds();
    float End = bHeld ? Row.WindupSeconds : RowLength;
    float T = 0.f;
    if (bHeld)
    {
        T = State == EBossState::Windup
                ? std::min(RowClock, Row.WindupSeconds)
                : (State == EBossState::Active ? Row.WindupSeconds : Row.WindupSeconds + StateSeconds);
    }
    else
    {
        T = State == EBossState::Recovery ? End + StateSeconds : std::min(RowClock, End);
    }
    OutPose = FVordelBossSpritePose();
    OutPose.AttackID = Row.AttackID;
    float Base = 0.f;
    int32 FirstHit = 0;
    int32 HitCount = Num(Row.Hits);
    End += Row.RecoverySeconds;
    if (!bWholeRow && !Row.SequenceSteps.empty())
    {
        size_t Part = 0;
        for (size_t I = 0; I < Row.SequenceSteps.size(); ++I)
        {
            if (Row.SequenceSteps[I].StartSeconds <= T)
            {
                // The last part already started wins, which relies on the parts being listed in
                // order of time. With parts at 0 and 1.4, a time of 2.0 is 0.6 seconds into the
                // second.
                Part = I;
            }
        }
        const FAttackSequenceStep& Step = Row.SequenceSteps[Part];
        OutPose.AttackID = Step.AttackID;
        Base = Step.StartSeconds;
        if (Part + 1 < Row.SequenceSteps.size())
        {
            End = Row.SequenceSteps[Part + 1].StartSeconds;
        }
        FirstHit = std::clamp(Step.FirstHitIndex, 0, Num(Row.Hits));
        HitCount = std::clamp(Step.NumHits, 0, Num(Row.Hits) - FirstHit);
    }
    OutPose.Seconds = T - Base;
    // Kept above 0 so that the length can be divided by.
    OutPose.Length = End - Base > 0.0001f ? End - Base : 0.0001f;
    if (bHeld)
    {
        OutPose.HitTimes = {Row.WindupSeconds};
        OutPose.Open = State == EBossState::Windup
                           ? std::clamp(RowClock / std::max(Row.WindupSeconds, 0.0001f), 0.f, 1.f)
                           : (bShieldUp || State == EBossState::Active ? 1.f : 0.f);
        OutPose.bOverhead = Row.RowKind == EAttackKind::Hazard;
        return true;
    }
    for (int32 I = FirstHit; I < FirstHit + HitCount; ++I)
    {
        const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
        // Feints and hits without a motion are not reported as blows. Times are taken relative to
        // the part being played.
        if (Hit.HitMotion != EAttackMotion::None && !Hit.Feint)
        {
            OutPose.HitTimes.push_back(Hit.TimeSeconds - Base);
        }
    }
    if (Row.ReflectionLeadSeconds > 0.f && !Row.Hits.empty() && Base <= 0.f)
    {
        OutPose.TelegraphStart = Row.Hits[0].TimeSeconds - Row.Hits[0].TelegraphSeconds;
    }
    if (State == EBossState::Recovery)
    {
        return true;
    }
    // Looks for the first unfired umbrella hit whose telegraph has begun and reports how far it
    // has opened. For a hit at 2.0 with a telegraph of 0.8, a row clock of 1.6 gives 0.5. Both
    // times count from the start of the whole row, so Base plays no part.
    for (size_t I = 0; I < Row.Hits.size(); ++I)
    {
        const FAttackHit& Hit = Row.Hits[I];
        const bool bFired = I < HitSlots.size() && HitSlots[I].bFired;
        const float Telegraph = Hit.TimeSeconds - Hit.TelegraphSeconds;
        if (I < HitSlots.size() && !bFired && Telegraph <= RowClock &&
            Hit.HitFollow == EAttackFollow::Umbrella)
        {
            OutPose.Open =
                std::clamp((RowClock - Telegraph) / std::max(Hit.TelegraphSeconds, 0.0001f), 0.f, 1.f);
            OutPose.bOverhead = Hit.HitMotion == EAttackMotion::Overhead;
            break;
        }
    }
    return true;
}
