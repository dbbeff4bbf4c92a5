#include "Checks/VordelBoss2DTest.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSprite.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBoss2DTestActor)
IMPLEMENT_CLASS(UVordelBoss2DTestSubsystem)

namespace
{
FVordelCheckReportStyle Style()
{
    FVordelCheckReportStyle S;
    S.LogTag = "VORDEL_BOSS2D";
    S.PassVerbosity = ELogVerbosity::Log;
    S.FailVerbosity = ELogVerbosity::Log;
    S.SummaryVerbosity = ELogVerbosity::Log;
    S.Folder = "Boss2DTest";
    S.bCrLf = false;
    return S;
}

const char* const LiveAttack = "B01_sheltering_sweep";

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
    if (!Frame.Anim || !IsValidIndex(Frame.Anim->Cells, Frame.Frame))
    {
        return false;
    }
    if (Frame.Anim->Cells[static_cast<size_t>(Frame.Frame)].Page >= 0)
    {
        return true;
    }
    return bResolved && std::none_of(Frame.Anim->Cells.begin(), Frame.Anim->Cells.end(),
                                     [](const FVordelBossSpriteCell& Cell) { return Cell.Page >= 0; });
}
} // namespace

void UVordelBoss2DTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    if (FParse::Param(FCommandLine::Get(), "VordelBoss2DTest"))
    {
        InWorld.SpawnActor<AVordelBoss2DTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}

AVordelBoss2DTestActor::AVordelBoss2DTestActor() : AVordelCheck(Style())
{
    StepTimeoutSeconds = 20.f;
    SetupTimeoutSeconds = 20.f;
    // After every other update, so the frame it reads is the one her sprite shows.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

float AVordelBoss2DTestActor::GetAttackLength(const FAttackTiming& Row)
{
    const bool bHeld = Str::EqualsIgnoreCase(Row.Kind, "ShellShield") || Str::EqualsIgnoreCase(Row.Kind, "Hazard");
    return (bHeld ? Row.WindupSeconds : Row.GetLength()) + Row.RecoverySeconds;
}

bool AVordelBoss2DTestActor::IsBlow(const FAttackHit& Hit)
{
    if (Hit.Feint)
    {
        return false;
    }
    return !Hit.Weapon.empty() || Str::EqualsIgnoreCase(Hit.Shape, "Ring") || Str::EqualsIgnoreCase(Hit.Shape, "Fan");
}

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
    if (Now() < 5.f)
    {
        return false;
    }
    Player = AVordelPlayerCharacter::GetPlayer(this);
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

void AVordelBoss2DTestActor::CheckSpriteData()
{
    UVordelBossSprite::ObtainSpriteData();
    const FVordelBossSpriteStore& Store = UVordelBossSprite::GetSpriteData();
    Line(Store.bValid, "data: boss_sprite.json and boss_sprite_frames.json load");
    if (!Store.bValid)
    {
        return;
    }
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
        float Missed = -1.f;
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
            if (!bResolved || !Frame.Anim || !Frame.bAtStrike || std::abs(Frame.StrikeSeconds - Local) >= 0.02f)
            {
                Wrong.push_back(Str::Printf(
                    "hit%d@%.2f shows %s %d%s", N, T, Frame.Anim ? Frame.Anim->Name.c_str() : "none", Frame.Frame,
                    Frame.StrikeSeconds >= 0.f ? Str::Printf(" (strike at %.2f)", Frame.StrikeSeconds).c_str() : ""));
            }
        }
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

std::vector<AVordelCheck::FStep> AVordelBoss2DTestActor::BuildSteps()
{
    std::vector<FStep> Steps;
    Steps.push_back({"setup", {Do([this] {
                         Boss->bAutoAttack = false;
                         Boss->bHopAround = false;
                         Boss->bChasePlayer = false;
                         Boss->bSpeaks = false;
                         Sprite = Boss->GetSprite();
                         Line(Sprite.IsValid(), "setup: Vordel carries the 2D sprite component");
                         bLoaded = Sprite.IsValid() && Sprite->IsReady();
                         Line(bLoaded, "setup: the sprite's data, atlas and material loaded");
                         if (!bLoaded)
                         {
                             Finish();
                             return;
                         }
                         Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                         CheckSpriteData();
                     })}});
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
                         Line(Sprite->BodyTopCm > 300.f && Sprite->BodyTopCm < 1100.f,
                              Str::Printf("side view: drawn at 4 cm per sheet pixel (top of the picture %.0f cm "
                                          "above her feet)",
                                          Sprite->BodyTopCm));
                         Player->Reality->RequestMode(ERealityMode::FirstPerson3D);
                         bFirstSeen = false;
                         Stamp();
                     })}});
    auto WaitFor = [this](ERealityMode Mode)
    {
        return [this, Mode]
        {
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
                          bFirstSeen = false;
                          bSecondSeen = false;
                      })}});
    Steps.push_back({"the live hits", {[this] {
                         FVordelBossSpritePose Pose;
                         if (Boss->GetSpritePose(Pose, false))
                         {
                             const FAttackTiming& Row = Boss->GetCurrentAttack();
                             for (int32 N = 0; N < std::min(Num(Row.Hits), 2); ++N)
                             {
                                 const float T = Row.Hits[static_cast<size_t>(N)].TimeSeconds;
                                 bool& bSeen = N == 0 ? bFirstSeen : bSecondSeen;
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
