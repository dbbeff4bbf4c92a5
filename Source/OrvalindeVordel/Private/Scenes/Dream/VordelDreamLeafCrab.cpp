/*
 * Runs a stationary level enemy that can carry a blocking box and is beaten by defence rather than
 * by sword. A level row sets its wake distance and box, BeginPlay sizes the box, and each tick
 * then steps one state machine: Dormant, Wake, Idle, Windup, Swing. A perfect defence leads from
 * Swing to Burst and Gone; a guarded or taken hit leads through Shed and Regrow back to Idle, and
 * a miss returns there after a pause. ReactToDefense and the tick share SwingOutcome: one stores
 * the result, the other acts on it.
 */
#include "Scenes/Dream/VordelDreamLeafCrab.h"

#include "Core/Str.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDreamLeafCrab)

namespace
{
// The constant exists for its initialiser, which runs during static initialisation and ties the
// row name "leafcrab" to this class.
const bool bLeafCrabRegistered = []
{
    VordelDreamActorRegistry::Add("leafcrab",
                                  VordelDreamActorRegistry::MakeFactory<AVordelDreamLeafCrab>(
                                      [](AVordelDreamLeafCrab& Crab, const FVordelDreamObjectSpec& Row)
                                      { Crab.ApplyRow(Row); }));
    return true;
}();
} // namespace

AVordelDreamLeafCrab::AVordelDreamLeafCrab()
{
    DepthHalfCm = 120.f;
    Block = CreateDefaultSubobject<UBoxComponent>("Block");
    Block->SetupAttachment(Root.Get());
    Block->SetCollisionProfileName("BlockAll");
    Block->SetCanEverAffectNavigation(false);
}

// Must run before BeginPlay, which reads bHasBlock and the two corners. The box needs all three
// block parameters; with one absent the crab has no barrier.
void AVordelDreamLeafCrab::ApplyRow(const FVordelDreamObjectSpec& Row)
{
    Super::ApplyRow(Row);
    WakeDistancePx = FVordelDreamObjectSpec::GetNumber(Row, "wakeDist", WakeDistancePx);
    const std::string* X0 = Row.FindParam("blockX0");
    const std::string* X1 = Row.FindParam("blockX1");
    const std::string* Y0 = Row.FindParam("blockY0");
    if (X0 && X1 && Y0)
    {
        // Level pixels, as every other place in the level file.
        bHasBlock = true;
        // The box stands on the row's own Z and reaches up to blockY0, with a fixed depth of 160
        // to either side of Y zero.
        BlockMin = FVector(AVordelDreamScene::CellToWorld(Str::ToDouble(*X0), 0, 0).X, -160, Row.Location.Z);
        BlockMax = FVector(AVordelDreamScene::CellToWorld(Str::ToDouble(*X1), 0, 0).X, 160,
                           AVordelDreamScene::CellToWorld(0, Str::ToDouble(*Y0), 0).Z);
    }
}

void AVordelDreamLeafCrab::BeginPlay()
{
    SetupSprite("leafcrab", 72.f, 62.f, 0.f);
    Facing = -1.f;
    Super::BeginPlay();
    Sprite->PlayClip("dormant", true, -1.f);
    if (!bHasBlock)
    {
        Block->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        return;
    }
    const FVector Centre = (BlockMin + BlockMax) * 0.5;
    const FVector Size = BlockMax - BlockMin;
    // Absolute values keep the extents positive even when the row gives blockX0 and blockX1 in
    // reverse order.
    const FVector Half(std::abs(Size.X) * 0.5, std::abs(Size.Y) * 0.5, std::abs(Size.Z) * 0.5);
    Block->SetWorldLocation(Centre);
    Block->SetBoxExtent(Half);
}

void AVordelDreamLeafCrab::Go(FName NewState, FName Clip, float Seconds)
{
    EnterState(NewState);
    Sprite->PlayClip(Clip, true, Seconds);
}

// Measures the claw from the drawn frame's rectangle relative to the sprite pivot, at 4 cm per
// pixel, padded by 3 pixels sideways and 6 above. A right edge 40 pixels past the pivot gives (40
// + 3) * 4 = 172 cm. On false the outputs are left untouched, so test the result before reading
// them.
bool AVordelDreamLeafCrab::GetClawReach(int32 Frame, FVector2D& OutHorizontal, FVector2D& OutVertical) const
{
    const FVordelDreamSheet* Sheet = Sprite->GetSheet();
    FVordelDreamPixelRect R;
    if (!Sheet || !Sheet->FindRect("claw", "swing", Frame, R))
    {
        return false;
    }
    OutHorizontal = FVector2D((R.Left - Sheet->PivotX - 3) * 4.0, (R.Right - Sheet->PivotX + 3) * 4.0);
    OutVertical = FVector2D(0.0, (Sheet->PivotY - R.Top + 6) * 4.0);
    return true;
}

void AVordelDreamLeafCrab::Burst()
{
    Go("Burst", "burst", PopSeconds);
    // The way opens as the burst begins, not when its clip ends, and no later state turns the box
    // back on.
    Block->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    PlayCueHere("Dream.LeafCrab.Burst");
}

void AVordelDreamLeafCrab::TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    ShakeAmount = FMath::Max(0.f, ShakeAmount - 6.f * DeltaSeconds);
    // Without a player the distances stay far beyond every range tested below.
    double Dx = 1000000.0, Dz = 1000000.0;
    if (Player)
    {
        Dx = Player->GetActorLocation().X - GetActorLocation().X;
        Dz = Player->GetActorLocation().Z - GetActorLocation().Z - 2.0 * HeightPx;
    }
    auto FaceThePlayer = [&]
    {
        // Within 1 cm the old facing stays, so a player standing on the centre line does not make
        // the sprite flip back and forth.
        if (Player && std::abs(Dx) > 1.0)
        {
            Facing = Dx < 0 ? -1.f : 1.f;
        }
    };
    if (InState("Dormant"))
    {
        Sprite->PlayClip("dormant", false, -1.f);
        if (Player && std::abs(Dx) < 4.0 * WakeDistancePx && std::abs(Dz) < 320.0)
        {
            FaceThePlayer();
            Go("Wake", "wake", WakeSeconds);
            PlayCueHere("Dream.LeafCrab.Wake");
        }
    }
    else if (InState("Wake"))
    {
        if (StateTime >= WakeSeconds)
        {
            Go("Idle", "idle", -1.f);
        }
    }
    else if (InState("Idle"))
    {
        FaceThePlayer();
        FVector2D H, V;
        // Uses swing frame 2 as the reach and adds 192 cm, so the windup can start before the claw
        // would touch. With a far edge of 172 cm, the attack begins under 364 cm. Facing is not
        // updated again until Idle returns, so the player can step out of reach or behind.
        const bool bInReach =
            Player && GetClawReach(2, H, V) && Facing * Dx < 192.0 + H.Y && std::abs(Dz) < 360.0;
        Sprite->PlayClip("idle", false, -1.f);
        if (StateTime >= IdleSeconds && bInReach)
        {
            Go("Windup", "windup", WindupSeconds);
            PlayCueHere("Dream.LeafCrab.Windup");
        }
    }
    else if (InState("Windup"))
    {
        if (StateTime >= WindupSeconds)
        {
            Go("Swing", "swing", -1.f);
            ++AttackSerial;
            // Clears what the previous swing left; a stale outcome would end this one on its first
            // tick.
            bStrikeLanded = false;
            SwingOutcome = EDefenseOutcome::None;
            PlayCueHere("Dream.LeafCrab.Swing");
        }
    }
    // A separate test rather than another else, so a swing entered just above is already processed
    // in the same tick.
    if (InState("Swing"))
    {
        if (StateTime < SwingLeadSeconds)
        {
            Sprite->SetPhaseProgress(0, 1.f);
        }
        else
        {
            // The lead time holds phase 0 at its end; the rest of the swing maps to 0..1 of phase
            // 1. The 0.01 floor prevents division by zero when both durations are equal.
            Sprite->SetPhaseProgress(1, (StateTime - SwingLeadSeconds) /
                                            FMath::Max(SwingSeconds - SwingLeadSeconds, 0.01f));
            FVector2D H, V;
            if (!bStrikeLanded && Player && GetClawReach(Sprite->FrameIndex, H, V) &&
                OverlapsPlayer(Player, H.X, H.Y, V.X, V.Y))
            {
                Strike(Player, 0.f, true, "Claw");
            }
        }
        if (SwingOutcome == EDefenseOutcome::Perfect)
        {
            Burst();
        }
        else if (SwingOutcome == EDefenseOutcome::Guarded || SwingOutcome == EDefenseOutcome::Hit)
        {
            ++SwingsSurvived;
            if (Player)
            {
                // The flags replace the player's horizontal velocity but add the 150 upwards to
                // the vertical one.
                Player->LaunchCharacter(FVector(PushCm * Facing, 0, 150), true, false);
            }
            Go("Shed", "armburst", ShedSeconds);
            // A landed strike without a deciding outcome gets 0.06 s beyond SwingSeconds for one
            // to arrive before the swing counts as a miss.
            PlayCueHere("Dream.LeafCrab.Shed");
        }
        else if (StateTime >= SwingSeconds && (!bStrikeLanded || StateTime >= SwingSeconds + 0.06f))
        {
            ++SwingsSurvived;
            Go("Miss", "idle", -1.f);
        }
        if (!InState("Swing"))
        {
            SwingOutcome = EDefenseOutcome::None;
        }
    }
    else if (InState("Regrow") && StateTime >= RegrowSeconds)
    {
        Go("Idle", "idle", -1.f);
    }
    else if (InState("Miss") && StateTime >= MissSeconds)
    {
        Go("Idle", "idle", -1.f);
    }
    else if (InState("Burst") && StateTime >= PopSeconds)
    {
        Go("Gone", "pile", -1.f);
    }
    else if (InState("Shed") && StateTime >= ShedSeconds)
    {
        Go("Regrow", "regrow", RegrowSeconds);
    }
    MoveSweep(DeltaSeconds);
    ClearGlint();
    Sprite->Flash = HitFlash * 0.5f;
    const UWorld* World = GetWorld();
    const double Time = World ? World->GetRealTimeSeconds() : 0.0;
    // Rounded to whole pixels. A fresh clank starts at 1, giving up to 2 pixels either way; fading
    // by 6 per second, it drops below 1/3 and rounds to nothing after about 0.11 s.
    Sprite->OffsetPixels.X =
        ShakeAmount > 0.f ? static_cast<int32>(std::lround(1.5 * ShakeAmount * std::sin(80.0 * Time))) : 0;
    Body->SetCollisionEnabled(IsFinished() ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryOnly);
}

// Sword hits do no damage: they count a clank, shake and flash, and leave the state alone.
EVordelDreamHit AVordelDreamLeafCrab::ReactToSwordHit(AActor* Hitter)
{
    if (IsFinished())
    {
        return EVordelDreamHit::Ignored;
    }
    ++ClankCount;
    ShakeAmount = 1.f;
    HitFlash = 0.3f;
    return EVordelDreamHit::Clank;
}

// Only records the result; the tick resolves it while in Swing, which keeps state changes in one
// place.
void AVordelDreamLeafCrab::ReactToDefense(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    SwingOutcome = Outcome;
}
