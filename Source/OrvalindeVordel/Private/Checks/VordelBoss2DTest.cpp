/*
 * Checks the boss's 2D sprite against her attack timings and the live game, or takes a set of
 * pictures of it, depending on a command-line switch. The world subsystem spawns one check actor,
 * which waits for a player and a boss and then works through a list of steps made of phases, where
 * a phase repeats until it returns true. The setup step comes first in both modes, because it
 * fills Sprite, which the later steps use without testing it. The step timings, the recorded flags
 * and ShotIndex are shared between steps, so a step that relies on them resets them itself or
 * through the step before it. Results go through Report, whose pass and fail counts make up the
 * summary.
 */
#include "Checks/VordelBoss2DTest.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSprite.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

IMPLEMENT_CLASS(AVordelBoss2DTestActor)
IMPLEMENT_CLASS(UVordelBoss2DTestSubsystem)

namespace
{
// Passes and failures are logged at the same verbosity, so a failure shows in the text of its line
// and not in the log level. The two modes write to different folders.
FVordelCheckReportStyle Style(bool bShots = false)
{
    FVordelCheckReportStyle S;
    S.LogTag = "VORDEL_BOSS2D";
    S.PassVerbosity = ELogVerbosity::Log;
    S.FailVerbosity = ELogVerbosity::Log;
    S.SummaryVerbosity = ELogVerbosity::Log;
    S.Folder = bShots ? "Boss2DShots" : "Boss2DTest";
    S.bCrLf = false;
    return S;
}

// The test run starts this attack itself and then watches its first two hits.
const char* const LiveAttack = "B01_sheltering_sweep";

// Puts the separator in front of a part only once some text is there, so "a" and "b" with a space
// give "a b", and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& Parts, const char* Between)
{
    std::string Out;
    for (const std::string& Part : Parts)
    {
        Out += (Out.empty() ? "" : Between) + Part;
    }
    return Out;
}

// The sample shows a picture: a frame inside its animation's cells, on a page, or an animation whose
// cells are all without one.
bool ShowsPicture(bool bResolved, const FVordelBossSpriteFrame& Frame)
{
    // The index is tested before the cell is read, so a missing animation or a frame outside its
    // cells counts as no picture.
    if (!Frame.Anim || !IsValidIndex(Frame.Anim->Cells, Frame.Frame))
    {
        return false;
    }
    if (Frame.Anim->Cells[static_cast<size_t>(Frame.Frame)].Page >= 0)
    {
        return true;
    }
    // An animation with no page in any cell is accepted as blank on purpose, but only for a
    // resolved frame. One blank cell among drawn ones still fails.
    return bResolved && std::none_of(Frame.Anim->Cells.begin(), Frame.Anim->Cells.end(),
                                     [](const FVordelBossSpriteCell& Cell) { return Cell.Page >= 0; });
}
} // namespace

void UVordelBoss2DTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    // With both switches given the test wins, since shots mode needs the shots switch alone. With
    // neither, nothing is spawned and the world plays as usual.
    const bool bTest = FParse::Param(FCommandLine::Get(), "VordelBoss2DTest");
    const bool bShots = FParse::Param(FCommandLine::Get(), "VordelBoss2DShots");
    if (bTest || bShots)
    {
        auto* Check = InWorld.SpawnActor<AVordelBoss2DTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
        if (Check && bShots && !bTest)
        {
            Check->SetShotsMode();
        }
    }
}

AVordelBoss2DTestActor::AVordelBoss2DTestActor() : AVordelCheck(Style())
{
    StepTimeoutSeconds = 20.f;
    SetupTimeoutSeconds = 20.f;
    // After every other update, so the frame it reads is the one her sprite shows.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

// Replaces the whole report, so lines written before this call would be lost. It has to run before
// BuildSteps, which reads bShotsMode to choose its steps.
void AVordelBoss2DTestActor::SetShotsMode()
{
    bShotsMode = true;
    Report = FVordelCheckReport(Style(true));
}

void AVordelBoss2DTestActor::Picture(const std::string& Name)
{
    // The folder comes from the current report, so the pictures land beside the lines of the mode
    // that is running. Without an engine object no picture is requested.
    const std::string Folder = Report.GetFolderPath();
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Str::SanitizeFileName(Name), false);
    }
}

// Gathers the shots from three sources: a fixed table of poses, one telling frame for each attack
// that resolves, and the first and middle frames of the numbered animations. Clearing first keeps
// a second call from doubling the list.
void AVordelBoss2DTestActor::BuildShotList()
{
    ShotList.clear();
    // Each entry holds the picture's name, the pose, the frame index within that pose and whether
    // her legs are out.
    const std::tuple<const char*, const char*, int32, bool> Fixed[] = {
        {"base_idle", "idle", 0, false},           {"base_walk", "walk", 2, false},
        {"base_intro", "intro", 4, false},         {"base_stagger", "stagger", 2, false},
        {"base_fall", "fall", 7, false},           {"base_defeated", "defeated", 0, false},
        {"base_hop_air", "hop_air", 1, false},     {"base_hop_land", "hop_land", 1, false},
        {"base_dash", "dash", 1, false},           {"base_float", "float", 2, false},
        {"base_dive", "dive", 0, false},           {"base_reveal", "reveal", 5, true},
        {"base_legs_idle", "idle", 0, true},       {"base_legs_skitter", "skitter", 1, true},
        {"base_umbrella_vanish", "spin_bare", 2, false}, {"base_kneel_bare", "kneel_bare", 1, false},
        {"base_plate_hold", "plate_hold", 0, false}, {"cloud_idle_legs", "idle_legs", 0, true},
        {"cloud_walk_legs", "walk_legs", 3, true}, {"cloud_legs_tall_open", "legs_tall_open", 1, true},
        {"cloud_vanish_drop", "vanish_drop", 3, false}, {"cloud_one_axe_back", "one_axe_back", 0, false},
    };
    for (const auto& [Name, Pose, Frame, bLegs] : Fixed)
    {
        ShotList.push_back({Name, Pose, Frame, bLegs});
    }
    if (UVordelAttackData* Attacks = UVordelAttackData::Get(this))
    {
        for (const FAttackTiming& Row : Attacks->GetAttacks())
        {
            const FAttackHit* First = FindByPredicate(Row.Hits, [](const FAttackHit& Hit) { return IsBlow(Hit); });
            // Samples 1 ms after the first blow, so rounding can't land on the frame just before
            // the strike. A row without a blow is sampled halfway: a length of 2.4 s gives 1.2 s.
            const float At = First ? First->TimeSeconds + 0.001f : GetAttackLength(Row) * 0.5f;
            FVordelBossSpriteFrame Frame;
            // A row that resolves to no animation is left out of the list, so it gets no picture.
            if (UVordelBossSprite::ResolveAttackFrame(Row, At, GetAttackLength(Row), Frame, -1.f) && Frame.Anim)
            {
                // Animation names may hold a slash, which would read as a folder in a file name,
                // so it becomes a dash here. The shot itself keeps the real name, because that is
                // what the sprite is asked to show.
                ShotList.push_back({Str::Printf("atk_%s_%s_%s%d", Row.AttackID.c_str(), First ? "strike" : "mid",
                                                Str::Replace(Frame.Anim->Name, "/", "-").c_str(), Frame.Frame),
                                    Frame.Anim->Name, Frame.Frame, Row.RequiresLegs});
            }
        }
    }
    if (const FVordelBossSpriteFrames* Frames = UVordelBossSprite::FindSpriteFrames())
    {
        for (const FVordelBossSpriteAnim& Anim : Frames->Animations)
        {
            const std::string& N = Anim.Name;
            // Accepts a capital B, two digits, an underscore and at least one more character,
            // without a slash: "B01_sheltering_sweep" passes, "idle" does not. The length test
            // must stay first, since the others read up to the fourth character. The cast is
            // needed because isdigit is undefined for negative char values.
            if (N.size() < 5 || N[0] != 'B' || !std::isdigit(static_cast<unsigned char>(N[1])) ||
                !std::isdigit(static_cast<unsigned char>(N[2])) || N[3] != '_' || N.find('/') != std::string::npos)
            {
                continue;
            }
            const bool bLegs = Str::StartsWithIgnoreCase(N, "B20") || Str::StartsWithIgnoreCase(N, "B40") ||
                               Str::StartsWithIgnoreCase(N, "B46");
            ShotList.push_back({Str::Printf("new_%s_0", N.c_str()), N, 0, bLegs});
            // A single-frame animation would give frame 0 twice, so it gets one shot only. Seven
            // frames give shots of frames 0 and 3.
            if (Anim.Frames >= 2)
            {
                ShotList.push_back({Str::Printf("new_%s_%d", N.c_str(), Anim.Frames / 2), N, Anim.Frames / 2, bLegs});
            }
        }
    }
}

// Builds a step that starts one attack and takes a picture as its clock passes each of the three
// times, which must ascend. The phases copy the times, but they keep only the pointer to the
// attack's name, so that string has to outlive the step; the callers pass literals.
AVordelCheck::FStep AVordelBoss2DTestActor::LiveShots(const char* Attack, bool bLegs, const float (&Times)[3])
{
    FStep Step{Str::Printf("live %s", Attack), {}, 30.f};
    Step.Phases.push_back([this, Attack, bLegs]
    {
        // Waits at least 1 s and until she is idle. If she is still busy after 6 s the phase ends
        // without starting the attack, and bStarted, false by then, makes the next phase end at
        // once.
        if (StepClock() < 1.f || Boss->GetState() != EBossState::Idle)
        {
            return StepClock() > 6.f;
        }
        Boss->SetLegsOut(bLegs);
        bStarted = Boss->StartAttackById(Attack);
        Report.AddInfo(Str::Printf("live %s started: %d", Attack, bStarted ? 1 : 0));
        ShotIndex = 0;
        Stamp();
        return true;
    });
    Step.Phases.push_back([this, Attack, Times]
    {
        if (!bStarted)
        {
            return true;
        }
        FVordelBossSpritePose Pose;
        const bool bPose = Boss->GetSpritePose(Pose, false);
        // Takes at most one picture in a call, because ShotIndex moves on by one. A long frame
        // that passes two times therefore gives its pictures in successive calls.
        if (bPose && ShotIndex < 3 && Pose.Seconds >= Times[ShotIndex])
        {
            // The name carries the pose time actually reached, which can be a little later than
            // the time asked for.
            const std::string File = Str::Printf(
                "live_%s_%.2fs_%s%d_cards%d.png", Attack, Pose.Seconds,
                Sprite->CurrentAnim ? Str::Replace(Sprite->CurrentAnim->Name, "/", "-").c_str() : "none",
                Sprite->CurrentFrame, Sprite->CountDrawnCards());
            Picture(File);
            Report.AddInfo("shot " + File);
            ++ShotIndex;
        }
        // Ends when the attack no longer gives a pose, but not within the first 2 s, so a pose
        // missing right after the start doesn't cut the step short. The 20 s limit ends it in any
        // case, inside the step's own 30 s.
        if ((!bPose && StampClock() > 2.f) || StampClock() > 20.f)
        {
            // Must be cleared here, or a following live step that gave up waiting would go on as
            // if its attack had started.
            bStarted = false;
            Boss->SetLegsOut(false);
            return true;
        }
        return false;
    });
    return Step;
}

// Puts the still poses first, with her actor tick switched off, then the live attacks, the Cut and
// the 3D view. ShotList must be filled beforehand, because the time allowed for the pictures is
// worked out from its size while the steps are built.
std::vector<AVordelCheck::FStep> AVordelBoss2DTestActor::BuildShotSteps()
{
    std::vector<FStep> Steps;
    Steps.push_back({"poses", {After(2.f, [this] {
                         Boss->SetActorTickEnabled(false);
                         // Her live rows strike him where he stands; fallen, the run would end on the
                         // contract screen before its last pictures and summary.
                         if (Player->Health)
                         {
                             Player->Health->bCannotDie = true;
                         }
                         ShotIndex = 0;
                         bStarted = false;
                     })},
                     10.f});
    // Each shot waits 0.4 s, so 0.6 s per shot leaves room for the calls in between. Twenty-two
    // shots would give 5 + 13.2 = 18.2 s.
    FStep Poses{"pictures", {}, 5.f + 0.6f * static_cast<float>(ShotList.size())};
    Poses.Phases.push_back([this]
    {
        if (ShotIndex >= Num(ShotList))
        {
            // Undoes what the shots forced, and turns her tick back on, before the live attacks
            // that follow need her to act by herself.
            Sprite->ForcedAnimation.clear();
            Sprite->ForcedFrame = 0;
            Boss->SetLegsOut(false);
            Boss->SetActorTickEnabled(true);
            return true;
        }
        const FVordelBoss2DShot& Shot = ShotList[static_cast<size_t>(ShotIndex)];
        // Each shot takes at least two calls: the first forces the pose and stamps the time, a
        // later one takes the picture once 0.4 s have passed. Taking it in the first call could
        // catch the pose before the sprite has updated.
        if (!bStarted)
        {
            Sprite->ForcedAnimation = Shot.Pose;
            Sprite->ForcedFrame = Shot.Frame;
            Boss->SetLegsOut(Shot.bLegs);
            Stamp();
            bStarted = true;
        }
        else if (StampClock() >= 0.4f)
        {
            Picture(Str::Printf("%02d_%s.png", ShotIndex, Shot.Name.c_str()));
            Report.AddInfo(Str::Printf("shot %02d %s: %s frame %d legs %d, cards %d, feet %.1f over %.1f", ShotIndex,
                                       Shot.Name.c_str(), Shot.Pose.c_str(), Shot.Frame, Shot.bLegs ? 1 : 0,
                                       Sprite->CountDrawnCards(), Sprite->SpriteLocation.Z, Boss->GetGroundHeight()));
            ++ShotIndex;
            bStarted = false;
        }
        return false;
    });
    Steps.push_back(Poses);
    // Seconds into each attack at which a picture is wanted, in ascending order.
    static const float Boomerang[3] = {1.15f, 1.5f, 1.9f};
    static const float Top[3] = {1.9f, 2.6f, 3.4f};
    static const float Skitter[3] = {0.6f, 0.94f, 2.06f};
    Steps.push_back(LiveShots("B22_boomerang_axes", false, Boomerang));
    Steps.push_back(LiveShots("B25_umbrella_top", false, Top));
    Steps.push_back(LiveShots("B35_skitter_chase", true, Skitter));
    Steps.push_back({"the Cut to 3D", {[this] {
                         // Repeats the request and the stamp during the first 0.1 s, so the retry
                         // below counts from the last of these requests.
                         if (StepClock() < 0.1f)
                         {
                             Player->Reality->RequestMode(ERealityMode::FirstPerson3D);
                             bFirstSeen = false;
                             Stamp();
                             return false;
                         }
                         // Takes a single picture while the flat share is between 0.2 and 0.6,
                         // when both looks are partly visible. bFirstSeen keeps the following
                         // calls from taking more.
                         if (IsCutRunning() && !bFirstSeen && Sprite->FlatAlpha > 0.2f && Sprite->FlatAlpha < 0.6f)
                         {
                             Picture(Str::Printf("zz_mid_cut_share%.2f.png", Sprite->FlatAlpha));
                             bFirstSeen = true;
                         }
                         if (Player->Reality->GetMode() != ERealityMode::FirstPerson3D)
                         {
                             // Asks again when 1 s has gone by with no Cut running and the mode
                             // still unchanged, so one request that didn't take effect doesn't
                             // stall the step.
                             if (StampClock() > 1.f && !IsCutRunning())
                             {
                                 Player->Reality->RequestMode(ERealityMode::FirstPerson3D);
                                 Stamp();
                             }
                             return false;
                         }
                         return !IsCutRunning() && StepClock() >= 1.5f;
                     }}});
    // The run finishes in a later phase than the one that requests the last picture, so the
    // request has been made before the run ends.
    Steps.push_back({"in 3D", {After(1.5f, [this] {
                         Picture("zz_3d_over_shoulder.png");
                         Line(!Sprite->bShown && !Sprite->bFigureHidden, "shots: in 3D she is the 3D figure");
                     }),
                               After(2.5f, [this] { Finish(); })}});
    return Steps;
}

// The length over which an attack is sampled. The two held kinds count only their windup plus
// recovery, whatever GetLength gives: a windup of 0.8 s and a recovery of 0.5 s make 1.3 s. The
// shot list and the data checks both use it, so they sample the same span.
float AVordelBoss2DTestActor::GetAttackLength(const FAttackTiming& Row)
{
    const bool bHeld = Str::EqualsIgnoreCase(Row.Kind, "ShellShield") || Str::EqualsIgnoreCase(Row.Kind, "Hazard");
    return (bHeld ? Row.WindupSeconds : Row.GetLength()) + Row.RecoverySeconds;
}

// Decides which hits must match a strike frame. A feint is ruled out first, even with a weapon
// named; after that a weapon, or a ring or fan shape, makes it a blow.
bool AVordelBoss2DTestActor::IsBlow(const FAttackHit& Hit)
{
    if (Hit.Feint)
    {
        return false;
    }
    return !Hit.Weapon.empty() || Str::EqualsIgnoreCase(Hit.Shape, "Ring") || Str::EqualsIgnoreCase(Hit.Shape, "Fan");
}

// Passes the verdict to the report along with the text, so the counts in FormatSummary agree with
// the lines written.
void AVordelBoss2DTestActor::Line(bool bPassed, const std::string& Text)
{
    Report.AddCheckLine(bPassed, Str::Printf("%s  %s", bPassed ? "PASS" : "FAIL", Text.c_str()));
}

std::string AVordelBoss2DTestActor::FormatSummary() const
{
    return Str::Printf("RESULT %d passed, %d failed", Report.NumPassed(), Report.NumFailed());
}

std::string AVordelBoss2DTestActor::DescribeMissingSetup() const
{
    return "setup: boss scene with a player and Vordel";
}

bool AVordelBoss2DTestActor::FindActors()
{
    // Refuses for the first 5 s, even if both actors are already there, which gives the scene time
    // to settle.
    if (Now() < 5.f)
    {
        return false;
    }
    Player = AVordelPlayerCharacter::GetPlayer(this);
    // Each attempt searches afresh and takes the first boss not marked harmless. Reality is
    // required below because the steps use it unchecked; her sprite is left to the setup step,
    // which reports its absence as a failed line.
    Boss = nullptr;
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        if (!It->bHarmless)
        {
            Boss = *It;
            break;
        }
    }
    return Player.IsValid() && Boss.IsValid() && Player->Reality;
}

bool AVordelBoss2DTestActor::IsCutRunning() const
{
    return Player.IsValid() && Player->Reality && Player->Reality->bSwitching;
}

// Checks the data without playing anything: that it loads, that the animations it names exist,
// that each attack shows a picture throughout and that its blows fall on strike frames. It stops
// early if the data or the attack rows are absent, since the remaining checks would have nothing
// to read.
void AVordelBoss2DTestActor::CheckSpriteData()
{
    UVordelBossSprite::ObtainSpriteData();
    const FVordelBossSpriteStore& Store = UVordelBossSprite::GetSpriteData();
    Line(Store.bValid, "data: boss_sprite.json and boss_sprite_frames.json load");
    if (!Store.bValid)
    {
        return;
    }
    // Missing names are gathered into one line, so one failure lists them all.
    std::vector<std::string> Missing;
    for (const auto& [Key, Map] : Store.Data.Attacks)
    {
        for (const FVordelBossSpriteStep& Step : Map.Steps)
        {
            if (!UVordelBossSprite::FindAnimation(Step.Anim))
            {
                Missing.push_back(Key + ":" + Step.Anim);
            }
        }
    }
    for (const auto& Entry : Store.Data.Base)
    {
        if (!UVordelBossSprite::FindAnimation(Entry.second))
        {
            Missing.push_back("base:" + Entry.second);
        }
    }
    Line(Missing.empty(), Str::Printf("data: every animation the map names exists%s%s",
                                      Missing.empty() ? "" : ", missing ", Join(Missing, " ").c_str()));
    UVordelAttackData* Attacks = UVordelAttackData::Get(this);
    if (!Attacks)
    {
        Line(false, "data: attack rows");
        return;
    }
    std::vector<std::string> Own;
    std::vector<std::string> Fallback;
    for (const FAttackTiming& Row : Attacks->GetAttacks())
    {
        const std::string Source = UVordelBossSprite::GetFrameSource(Row);
        (Str::EqualsIgnoreCase(Source, "fallback") ? Fallback : Own).push_back(Row.AttackID);
        const float Length = GetAttackLength(Row);
        // A negative value means no gap was found, which can't clash with a sample time since
        // those start at 0.
        float Missed = -1.f;
        // Takes 61 evenly spaced samples, both ends included, and stops at the first gap. A length
        // of 2.4 s gives a step of 0.04 s, so a shorter gap may fall between two samples.
        for (int32 I = 0; I <= 60 && Missed < 0.f; ++I)
        {
            const float T = static_cast<float>(I) * Length / 60.f;
            FVordelBossSpriteFrame Frame;
            const bool bResolved = UVordelBossSprite::ResolveAttackFrame(Row, T, Length, Frame, -1.f);
            if (!ShowsPicture(bResolved, Frame))
            {
                Missed = T;
            }
        }
        Line(Missed < 0.f, Str::Printf("map %s (%s): a picture all through its %.2f s%s", Row.AttackID.c_str(),
                                       Source.c_str(), Length,
                                       Missed < 0.f ? "" : Str::Printf(" (nothing at %.2f s)", Missed).c_str()));
        int32 Blows = 0;
        std::vector<std::string> Wrong;
        for (int32 N = 0; N < Num(Row.Hits); ++N)
        {
            const FAttackHit& Hit = Row.Hits[static_cast<size_t>(N)];
            if (!IsBlow(Hit))
            {
                continue;
            }
            ++Blows;
            const float T = Hit.TimeSeconds;
            // A hit of a sequence row has to be looked up in the attack that is playing at that
            // moment. Walking backwards finds the latest step already begun, provided the steps
            // are in time order: with starts at 0, 1.2 and 2.5 s, a hit at 1.7 s belongs to the
            // second, at 0.5 s of its own clock. With no matching step the row itself is used.
            FAttackTiming Part = Row;
            float Local = T;
            for (int32 P = Num(Row.SequenceSteps) - 1; P >= 0; --P)
            {
                const FAttackSequenceStep& Step = Row.SequenceSteps[static_cast<size_t>(P)];
                FAttackTiming Found;
                if (Step.StartSeconds <= T && Attacks->FindAttack(Step.AttackID, Found))
                {
                    Part = Found;
                    Local = T - Step.StartSeconds;
                    break;
                }
            }
            FVordelBossSpriteFrame Frame;
            const bool bResolved =
                UVordelBossSprite::ResolveAttackFrame(Part, Local + 0.001f, GetAttackLength(Part), Frame, -1.f);
            // The strike time is compared with Local, not with T, because the frame was resolved
            // on the part's own clock. For a blow at 0.50 s a strike at 0.49 s passes and one at
            // 0.53 s fails.
            if (!bResolved || !Frame.Anim || !Frame.bAtStrike || std::abs(Frame.StrikeSeconds - Local) >= 0.02f)
            {
                Wrong.push_back(Str::Printf(
                    "hit%d@%.2f shows %s %d%s", N, T, Frame.Anim ? Frame.Anim->Name.c_str() : "none", Frame.Frame,
                    Frame.StrikeSeconds >= 0.f ? Str::Printf(" (strike at %.2f)", Frame.StrikeSeconds).c_str() : ""));
            }
        }
        // Rows without a blow get no line, so they don't add an empty pass to the count.
        if (Blows > 0)
        {
            Line(Wrong.empty(), Str::Printf("map %s: all %d blows of hers land on a strike frame%s%s",
                                            Row.AttackID.c_str(), Blows, Wrong.empty() ? "" : ": ",
                                            Join(Wrong, "; ").c_str()));
        }
    }
    Report.AddInfo(Str::Printf("INFO  own map from the web attacks (%d): %s", Num(Own), Join(Own, " ").c_str()));
    Report.AddInfo(
        Str::Printf("INFO  fallback (%d): %s", Num(Fallback), Join(Fallback, " ").c_str()));
}

// Both modes share the setup step. Shots mode then returns with its own list, while the test goes
// through the side view, the Cut to 3D, the way back and a live attack.
std::vector<AVordelCheck::FStep> AVordelBoss2DTestActor::BuildSteps()
{
    std::vector<FStep> Steps;
    Steps.push_back({"setup", {Do([this] {
                         // Her own behaviour is switched off so that the attacks seen later are
                         // the ones the steps start.
                         Boss->bAutoAttack = false;
                         Boss->bHopAround = false;
                         Boss->bChasePlayer = false;
                         Boss->bSpeaks = false;
                         Sprite = Boss->GetSprite();
                         Line(Sprite.IsValid(), "setup: Vordel carries the 2D sprite component");
                         bLoaded = Sprite.IsValid() && Sprite->IsReady();
                         Line(bLoaded, "setup: the sprite's data, atlas and material loaded");
                         // Finishes here because the later steps use Sprite directly and would
                         // have nothing to work on.
                         if (!bLoaded)
                         {
                             Finish();
                             return;
                         }
                         // Sets the starting view directly; the later steps use RequestMode
                         // instead, because they watch the Cut itself.
                         Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                         if (!bShotsMode)
                         {
                             CheckSpriteData();
                             return;
                         }
                         const FVector At = Boss->GetActorLocation();
                         // Puts the player 320 units from her towards lower X, on Y 0 and at his
                         // present height, then takes input away so he stays where the pictures
                         // expect him.
                         Player->PlaceAt(FVector(At.X - 320.0, 0.0, Player->GetActorLocation().Z), 1.f);
                         if (APlayerController* Controller = Cast<APlayerController>(Player->GetController()))
                         {
                             Player->DisableInput(Controller);
                         }
                     })}});
    if (bShotsMode)
    {
        BuildShotList();
        for (FStep& Step : BuildShotSteps())
        {
            Steps.push_back(std::move(Step));
        }
        return Steps;
    }
    Steps.push_back({"side view", {After(1.5f, [this] {
                         const float Alpha = AVordelPlayerCharacter::GetFlatViewAlpha(this);
                         Line(Alpha >= 0.999f, Str::Printf("side view: the pixel-art share is 1 (%.3f)", Alpha));
                         const int32 Cards = Sprite->CountDrawnCards();
                         Line(Sprite->bShown && Cards > 0,
                              Str::Printf("side view: her sprite is drawn (%s frame %d, %d cards)",
                                          Sprite->CurrentAnim ? Sprite->CurrentAnim->Name.c_str() : "none",
                                          Sprite->CurrentFrame, Cards));
                         Line(Sprite->bFigureHidden, "side view: her 3D figure is hidden");
                         const float Feet = static_cast<float>(Sprite->SpriteLocation.Z);
                         const float Floor = Boss->GetGroundHeight();
                         Line(std::abs(Feet - Floor) <= 4.5f,
                              Str::Printf("side view: her feet on the floor (sprite %.1f, floor %.1f)", Feet, Floor));
                         // At 4 cm per pixel, the accepted 300 to 1100 cm stand for a picture 75
                         // to 275 pixels tall above her feet.
                         Line(Sprite->BodyTopCm > 300.f && Sprite->BodyTopCm < 1100.f,
                              Str::Printf("side view: drawn at 4 cm per sheet pixel (top of the picture %.0f cm "
                                          "above her feet)",
                                          Sprite->BodyTopCm));
                         // The request, the cleared flag and the stamp belong together: the next
                         // step's wait looks for the Cut from this moment and counts its retry
                         // from this stamp.
                         Player->Reality->RequestMode(ERealityMode::FirstPerson3D);
                         bFirstSeen = false;
                         Stamp();
                     })}});
    // Makes the waiting phase for either direction of the Cut. The inner function holds its own
    // copy of the mode, because it runs long after this local helper is gone.
    auto WaitFor = [this](ERealityMode Mode)
    {
        return [this, Mode]
        {
            // One call during the Cut in which both sprites fade by the same share, to within
            // 0.001, is enough to set the flag.
            if (IsCutRunning() && Sprite->bShown && Player->Sprite &&
                std::abs(Sprite->FlatAlpha - Player->Sprite->Fade) <= 0.001f)
            {
                bFirstSeen = true;
            }
            if (Player->Reality->GetMode() != Mode)
            {
                if (StampClock() > 1.f && !IsCutRunning())
                {
                    Player->Reality->RequestMode(Mode);
                    Stamp();
                }
                return false;
            }
            // The target mode alone isn't enough: the Cut must also have ended and the step must
            // have lasted 1.5 s, so the checks after it read a settled view.
            return !IsCutRunning() && StepClock() >= 1.5f;
        };
    };
    Steps.push_back({"the Cut to 3D",
                     {WaitFor(ERealityMode::FirstPerson3D), Do([this] {
                          Line(bFirstSeen, "cut: the sprite dissolves by the same share as the player's sprite");
                          Line(AVordelPlayerCharacter::GetFlatViewAlpha(this) <= 0.001f, "3D: the pixel-art share is 0");
                          Line(!Sprite->bShown && Sprite->CountDrawnCards() == 0, "3D: no sprite card is drawn");
                          Line(!Sprite->bFigureHidden, "3D: her 3D figure is shown");
                          Player->Reality->RequestMode(ERealityMode::Side2D);
                          Stamp();
                      })}});
    Steps.push_back({"back to the side view",
                     {WaitFor(ERealityMode::Side2D), Do([this] {
                          Line(Sprite->bShown && Sprite->bFigureHidden, "side view again: sprite drawn, 3D figure hidden");
                          Line(Boss->StartAttackById(LiveAttack), "live: B01 starts");
                          // The flags change meaning here, from the shared dissolve to the two
                          // live hits, so the Cut's result must be wiped.
                          bFirstSeen = false;
                          bSecondSeen = false;
                      })}});
    Steps.push_back({"the live hits", {[this] {
                         FVordelBossSpritePose Pose;
                         if (Boss->GetSpritePose(Pose, false))
                         {
                             const FAttackTiming& Row = Boss->GetCurrentAttack();
                             // Looks at no more than two hits, as there are only two flags to
                             // remember them by.
                             for (int32 N = 0; N < std::min(Num(Row.Hits), 2); ++N)
                             {
                                 const float T = Row.Hits[static_cast<size_t>(N)].TimeSeconds;
                                 bool& bSeen = N == 0 ? bFirstSeen : bSecondSeen;
                                 // Judges a hit once, in the first call that falls within 0.05 s
                                 // after it. For a hit at 1.20 s a pose at 1.22 s is checked,
                                 // while a first look at 1.26 s comes too late and leaves the flag
                                 // unset, which fails the closing line.
                                 if (!bSeen && T <= Pose.Seconds && Pose.Seconds - T < 0.05f)
                                 {
                                     Line(Sprite->bAtStrikeFrame && Sprite->bShown,
                                          Str::Printf("live: B01 hit %d at %.2f s shows its strike frame (%s %d at "
                                                      "%.3f s)",
                                                      N, T, Sprite->CurrentAnim ? Sprite->CurrentAnim->Name.c_str() : "none",
                                                      Sprite->CurrentFrame, Pose.Seconds));
                                     bSeen = true;
                                 }
                             }
                         }
                         // Idle counts as the end only after 1 s, so an attack that hasn't got
                         // going yet isn't taken for a finished one. After 8 s the step closes
                         // regardless and reports what it saw.
                         if ((Boss->GetState() == EBossState::Idle && StepClock() > 1.f) || StepClock() > 8.f)
                         {
                             Line(bFirstSeen && bSecondSeen, "live: both B01 hits were seen");
                             Finish();
                             return true;
                         }
                         return false;
                     }}});
    return Steps;
}
