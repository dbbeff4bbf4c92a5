/*
 * Plays the breakout cinematic from a single clock, ElapsedSeconds. BuildScene sets up the stage
 * and BeginPlay lays the overlay on the viewport; then each Tick advances the clock, fires the
 * cues it has passed and hands the same time to the stage. The overlay computes its whole picture
 * from that clock, so Skip can simply move the time forward and tidy up what the jumped cues would
 * have done. Finish runs once at the end, remembers the viewing and moves on to the next scene.
 */
#include "Scenes/Breakout/VordelBreakout.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Effects/VordelDissolve.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Input/Keys.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Reality/VordelDreamShift.h"
#include "Scenes/Breakout/VordelBreakoutStage.h"
#include "Flow/VordelBreakoutSubsystem.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBreakoutScene)

namespace
{
constexpr int32 CinematicZOrder = 40;
// One name for starting and stopping the loop, so the two cannot drift apart.
const FName HumLoop("world_void_hum_loop");

float Clamp01(float X)
{
    return FMath::Clamp(X, 0.f, 1.f);
}

// Eases 0..1 with flat ends; 0.5 stays 0.5. It expects a clamped value, so callers wrap the
// argument in Clamp01 or pass one already clamped.
float Smooth(float X)
{
    return X * X * (3.f - 2.f * X);
}

// Shows or hides one of the stage's roots through a weak reference, since a dissolve may finish after
// the stage is gone.
void ShowStageRoot(TWeakObjectPtr<AVordelBreakoutStage> WeakStage,
                   TObjectPtr<USceneComponent> AVordelBreakoutStage::*Member, bool bShow)
{
    if (AVordelBreakoutStage* Stage = WeakStage.Get())
    {
        // The member pointer is resolved only now, so a delayed call reads the root the stage
        // holds at that moment.
        Stage->ShowRoot((Stage->*Member).Get(), bShow);
    }
}
} // namespace

AVordelBreakoutScene::AVordelBreakoutScene()
{
    // Without ticking the clock stands still and the sequence would neither play nor end.
    PrimaryActorTick.bCanEverTick = true;
}

FName AVordelBreakoutScene::GetSceneName() const
{
    return VordelScenes::Breakout;
}

FTransform AVordelBreakoutScene::BuildScene()
{
    Stage = Cast<AVordelBreakoutStage>(
        GetWorld()->SpawnActor(AVordelBreakoutStage::StaticClass(), FTransform::Identity));
    if (Stage)
    {
        Stage->Build();
        // Poses the freshly built stage for time zero before the first tick. Build must come
        // first, as this works on what it made.
        Stage->SetTime(0.f, BreakSeconds, TearSeconds, ConstellationSeconds, CrabSeconds, CrackSeconds,
                       BlackSeconds);
    }
    else
    {
        UE_LOG(LogVordel, Error,
               "VORDEL_BREAKOUT the stage could not be spawned; the cinematic runs without it");
    }
    return FTransform::Identity;
}

void AVordelBreakoutScene::BeginPlay()
{
    Super::BeginPlay();
    if (GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelBreakoutCinematic>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, CinematicZOrder);
    }
    // Nothing of an earlier scene's dissolve stays on the screen.
    if (UVordelDissolve* Dissolve = UVordelDissolve::Get(this))
    {
        // The flags are cleared before Finish, and Finish is called only for a dissolve that is
        // still waiting for its picture.
        Dissolve->bHolding = false;
        Dissolve->bActive = false;
        if (Dissolve->bWaitingForPicture)
        {
            Dissolve->Finish(true);
        }
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT sequence begins (%s)",
           UVordelBreakoutSubsystem::IsSeen(this) ? "can be skipped" : "first viewing");
}

void AVordelBreakoutScene::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bFinished)
    {
        return;
    }
    const float Before = ElapsedSeconds;
    // A slow first frame after loading counts as at most 0.1 s, so it cannot jump over a stretch
    // of the opening.
    ElapsedSeconds += std::min(DeltaSeconds, 0.1f);
    FireCues(Before, ElapsedSeconds);
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    if (Stage)
    {
        Stage->SetTime(ElapsedSeconds, BreakSeconds, TearSeconds, ConstellationSeconds, CrabSeconds,
                       CrackSeconds, BlackSeconds);
        APlayerCameraManager* CameraManager = Controller ? Controller->GetPlayerCameraManager() : nullptr;
        // Checked each frame, not just once, so the view returns to the stage if something else
        // takes it during the sequence.
        if (CameraManager && CameraManager->GetViewTarget() != Stage.Get())
        {
            CameraManager->SetViewTarget(Stage.Get());
        }
    }
    // A first viewing cannot be skipped; the same test guards Skip itself and the hint on screen.
    if (UVordelBreakoutSubsystem::IsSeen(this) && Controller)
    {
        for (const FKey& Key :
             {EKeys::F, EKeys::SpaceBar, EKeys::Enter, EKeys::LeftMouseButton, EKeys::RightMouseButton,
              EKeys::Gamepad_FaceButton_Bottom, EKeys::Gamepad_FaceButton_Left})
        {
            if (Controller->WasInputKeyJustPressed(Key))
            {
                Skip();
                // One skip is enough even when several of the keys go down in the same frame.
                break;
            }
        }
    }
    if (ElapsedSeconds >= EndSeconds)
    {
        Finish();
    }
}

// Each cue is tested by itself, so one slow frame can fire several, and their order in the code
// matters only when they fall into the same frame.
void AVordelBreakoutScene::FireCues(float Before, float After)
{
    // The span leaves out Before and includes After, so neighbouring frames share no moment and a
    // cue fires once. A frame from 0.10 to 0.13 fires the cue at 0.12; the next, from 0.13 on,
    // does not.
    auto Crosses = [Before, After](float T) { return Before < T && T <= After; };
    UVordelAudio* Audio = UVordelAudio::Get(this);
    // The dissolve callbacks capture this weak reference, not the scene or a raw stage pointer.
    TWeakObjectPtr<AVordelBreakoutStage> WeakStage(Stage.Get());
    if (Crosses(0.12f))
    {
        UVordelDreamShift::Shift(this, 1.f, true);
    }
    if (Crosses(0.3f) && Audio)
    {
        // Remembered so that the stop near the end is asked for only if the loop was started.
        bHumPlaying = true;
        Audio->PlayLoop(this, HumLoop, 0.5f);
    }
    if (Crosses(BreakSeconds))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_crack", "world_mirror_crack");
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Breaking");
    }
    if (Crosses(BreakSeconds + 0.55f))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_shatter", "world_mirror_shatter");
    }
    if (Crosses(TearSeconds))
    {
        // Lasts from the tear to the constellation, at least 1 s: beats 3 s apart give a 3 s
        // dissolve. The callback swaps the stairs for the space set, so the two are exchanged in
        // one go.
        UVordelDissolve::DissolveScreen(
            this, std::max(ConstellationSeconds - TearSeconds, 1.f), FVector2D(0.5, 0.45), FVector2D(0, 0),
            [WeakStage]()
            {
                ShowStageRoot(WeakStage, &AVordelBreakoutStage::StairsRoot, false);
                ShowStageRoot(WeakStage, &AVordelBreakoutStage::SpaceRoot, true);
            },
            EVordelDissolveStyle::Paper);
    }
    // The sound leads the picture by a tenth of a second. Standing below the tear's own block does
    // not delay it, since only the time decides.
    if (Crosses(TearSeconds - 0.1f))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_tear", "reality_cut_whoosh");
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Tear");
    }
    if (Crosses(ConstellationSeconds))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_constellation", "motif_three_note");
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Constellation");
    }
    if (Crosses(CrabSeconds))
    {
        // Shown outright, with no dissolve, because the overlay's flash starts at this same moment
        // at 0.9 opacity and covers the change.
        ShowStageRoot(WeakStage, &AVordelBreakoutStage::CrabRoot, true);
        VordelStoryCues::PlayCueOr(this, "breakout_crab_reveal", "boss_phase_two");
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Crab");
    }
    if (Crosses(LineSeconds))
    {
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            Dialogue->Say(this, LineId, true);
        }
    }
    if (Crosses(CrackSeconds - CrackLeadSeconds))
    {
        // The dissolve starts CrackLeadSeconds early, so the lead is added to its length to keep
        // the end at the black. With a lead of 0.5 s and 2 s from crack to black it runs 2.5 s.
        const float Seconds = std::max(BlackSeconds - CrackSeconds, 1.f) + CrackLeadSeconds;
        // The part of the dissolve spent cracking: 0.5 of 2.5 s is 0.2, which places the break on
        // the crack beat. It is set ahead of the DissolveScreen call it is meant for.
        UVordelDissolve::SetNextCrackShare(this, FMath::Clamp(CrackLeadSeconds / Seconds, 0.02f, 0.7f));
        UVordelDissolve::DissolveScreen(
            this, Seconds, FVector2D(0.5, 0.6), FVector2D(0, 0),
            [WeakStage]() { ShowStageRoot(WeakStage, &AVordelBreakoutStage::CrabRoot, false); },
            EVordelDissolveStyle::Shards);
    }
    if (Crosses(CrackSeconds))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_crack", "world_mirror_crack");
        VordelStoryCues::PlayCueOr(this, "breakout_shatter", "world_mirror_shatter");
        if (UVordelDreamShift* Shift = UVordelDreamShift::Get(this))
        {
            // The silent variant, since the two cues above already carry the sound of this beat.
            Shift->ShiftLookOnly(this, 0.5f);
        }
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Crack");
    }
    if (Crosses(DissolveSeconds))
    {
        VordelStoryCues::PlayCueOr(this, "breakout_dissolve", "reality_repair");
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT beat Dissolve");
    }
    if (Crosses(BlackSeconds - 0.4f) && Audio && bHumPlaying)
    {
        // Passes the 0.4 s that remain until the black.
        Audio->StopLoop(HumLoop, 0.4f);
    }
}

void AVordelBreakoutScene::Skip()
{
    // Past BlackSeconds - 0.5 a skip would turn the clock back, so it is refused there, as it is
    // on a first viewing or after the end.
    if (!UVordelBreakoutSubsystem::IsSeen(this) || bFinished || ElapsedSeconds >= BlackSeconds - 0.5f)
    {
        return;
    }
    // Lands where the overlay's fade to black begins, so a skipped sequence still closes with that
    // fade. The next frame starts from here, and cues lying in between are not crossed.
    ElapsedSeconds = BlackSeconds - 0.5f;
    bSkipped = true;
    if (UVordelDissolve* Dissolve = UVordelDissolve::Get(this))
    {
        Dissolve->bHolding = false;
        Dissolve->bActive = false;
        if (Dissolve->bWaitingForPicture)
        {
            Dissolve->Finish(true);
        }
    }
    if (Stage)
    {
        // The cues that would have hidden these roots may have been jumped over, so the three are
        // hidden here directly.
        Stage->ShowRoot(Stage->StairsRoot.Get(), false);
        Stage->ShowRoot(Stage->SpaceRoot.Get(), false);
        Stage->ShowRoot(Stage->CrabRoot.Get(), false);
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->ClearLine();
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->StopLoop(HumLoop, 0.3f);
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT skipped");
}

void AVordelBreakoutScene::Finish()
{
    // Stops Tick from the next frame on, so a level change that takes a while does not finish the
    // scene again.
    bFinished = true;
    if (UVordelBreakoutSubsystem* Breakout = UVordelBreakoutSubsystem::Get(this))
    {
        // Stored before leaving, which is what makes the next viewing skippable.
        Breakout->RememberSeen();
        Breakout->bEntryPending = true;
    }
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // A change already under way is left alone. Otherwise the flow is asked, and the second
    // IsTransitioning test below shows whether it agreed.
    if (Flow && !Flow->IsTransitioning())
    {
        Flow->CompleteScene();
    }
    // The flow refuses in the automated run, and may be missing: the sequence always leads on.
    if (!Flow || !Flow->IsTransitioning())
    {
        const std::string Map = Flow ? Flow->MapPath : std::string("/Game/VordelDemo/Maps/M_Graybox");
        // Opens the level directly and names the next scene in the options, bypassing the flow.
        UGameplayStatics::OpenLevel(this, FName(Map), true, "Scene=" + FallbackNextScene.ToString());
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT sequence ends after %.1fs%s", ElapsedSeconds,
           bSkipped ? " (skipped)" : "");
}

void AVordelBreakoutScene::EndPlay(EEndPlayReason Reason)
{
    if (Overlay && GEngine && GEngine->GameViewport)
    {
        // The viewport outlives this actor and holds the widget too, so dropping only the local
        // pointer would leave it on screen.
        GEngine->GameViewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
    Super::EndPlay(Reason);
}

SVordelBreakoutCinematic::SVordelBreakoutCinematic(AVordelBreakoutScene* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
    // Pictures and shards are prepared once here, since OnPaint is const and runs each frame.
    Ribbons.LoadImageFile("Breakout/ribbons");
    Glow.MakeRadialGlow(64);
    VordelMeshKit::BuildShards(Shards, 18, 10, 0.48f, 11, 30);
}

// Keeps nothing from frame to frame: positions, sizes and opacities follow from the clock and the
// beat times. The numbered steps paint from back to front, so moving one changes what covers what.
int32 SVordelBreakoutCinematic::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                        const FSlateRect& MyCullingRect,
                                        FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                        const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const AVordelBreakoutScene* Scene = Owner.Get();
    if (!Scene)
    {
        return LayerId;
    }
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    const float W = static_cast<float>(Painter.Size.X);
    const float H = static_cast<float>(Painter.Size.Y);
    const float E = Scene->ElapsedSeconds;
    const float Br = Scene->BreakSeconds;
    const float Te = Scene->TearSeconds;
    const float Co = Scene->ConstellationSeconds;
    const float Cb = Scene->CrabSeconds;
    const float Ck = Scene->CrackSeconds;
    const float Di = Scene->DissolveSeconds;
    const float Bl = Scene->BlackSeconds;

    // 1. Five decaying shakes at the beats.
    FVector2D K(0, 0);
    // Each row holds the start, the length in seconds and the strength.
    const float Shakes[5][3] = {
        {Br, 0.5f, 9}, {Br + 0.55f, 0.6f, 15}, {Te, 0.5f, 9}, {Cb, 0.7f, 12}, {Ck, 0.9f, 28}};
    for (const auto& Shake : Shakes)
    {
        const float S = E - Shake[0];
        if (S >= 0 && S < Shake[1])
        {
            // The squared falloff dies away quickly: the crack's 28 is down to 7 halfway through
            // its 0.9 s. The two waves are averaged, so the offset on each axis stays within A.
            const float A = Shake[2] * (1 - S / Shake[1]) * (1 - S / Shake[1]);
            K.X += A * (std::sin(57.3f * S) + std::sin(91.f * S)) / 2;
            K.Y += A * (std::sin(71.7f * S) + std::cos(83.f * S)) / 2;
        }
    }

    // 2. The constellation draws itself, then grows and fades as the crab comes.
    if (E >= Co && E < Cb + 1.2f)
    {
        const FVector2D C(0.5f * W + 0.4f * K.X, 0.47f * H + 0.4f * K.Y);
        // Grows to 1.7 times its size during the second after the crab arrives; F fades it out
        // from 0.15 s to 1 s after that beat.
        const float G = 1 + 0.7f * Smooth(Clamp01(E - Cb));
        const float U = 0.6f * H * G;
        const float V = 0.78f * U;
        const float F = 1 - Clamp01((E - (Cb + 0.15f)) / 0.85f);
        const FVector2D Unit[5] = {{0.46, 0.0}, {0.5, 0.37}, {0.49, 0.54}, {0.27, 0.86}, {0.95, 1.0}};
        // Star 2 lights first, then 1, 0, 3 and 4, each 0.3 s after the one before.
        const float Appear[5] = {Co + 0.6f, Co + 0.3f, Co, Co + 0.9f, Co + 1.2f};
        FVector2D Star[5];
        for (int32 I = 0; I < 5; ++I)
        {
            Star[I] = FVector2D(C.X + (Unit[I].X - 0.5) * V, C.Y + (Unit[I].Y - 0.5) * U);
        }
        const int32 Lines[4][2] = {{2, 1}, {1, 0}, {2, 3}, {2, 4}};
        std::vector<FVector2D> Points;
        for (const auto& Line : Lines)
        {
            // A line waits for the later of its two stars plus 0.08 s, then grows for 0.4 s. The
            // line from 2 to 1 starts 0.38 s after the beat and is complete at 0.78 s.
            const float Grow =
                Smooth(Clamp01((E - (std::max(Appear[Line[0]], Appear[Line[1]]) + 0.08f)) / 0.4f));
            if (Grow > 0)
            {
                // Points are read in pairs, start and end, so these two pushes belong together.
                Points.push_back(Star[Line[0]]);
                Points.push_back(Star[Line[0]] + (Star[Line[1]] - Star[Line[0]]) * Grow);
            }
        }
        if (!Points.empty())
        {
            Painter.DrawSegments(Points, FLinearColor(0.5f, 0.45f, 1.f, 0.3f * F), 9, false);
            Painter.DrawSegments(Points, FLinearColor(0.85f, 0.88f, 1.f, 0.8f * F), 2.5f, false);
        }
        if (E > Co + 1.3f)
        {
            // Seeded afresh in each paint so the nine motes get the same numbers every time; a
            // running state would make them jump about.
            uint32 State = 41;
            auto Next = [&State]()
            {
                State = State * 196314165u + 907633515u;
                // The shift leaves 23 bits and the divisor is 2 to the 23rd, so the result runs
                // from 0 to just under 1. The unsigned product above may wrap, which is well
                // defined.
                return static_cast<float>(State >> 9) / 8388608.f;
            };
            for (int32 I = 0; I < 9; ++I)
            {
                const float R1 = Next();
                const float R2 = Next();
                // Motes set out 0.13 s apart, the last 1.04 s after the first.
                const float S0 = Co + 1.3f + 0.13f * I;
                const float Cm = Clamp01((E - S0) / 1.1f);
                const float B = Cm * Cm;
                const float A = std::pow(1 - Clamp01((E - S0) / 1.3f), 3.f);
                // While A falls from 1 to 0 the mote spirals in: it starts at eight times its
                // resting offset plus a sideways push, and the turn below unwinds with it. Halfway
                // through the 1.3 s, A is 0.125 and the factor 1.875.
                FVector2D Offset(((0.14f * R2 - 0.07f) * V) * (1 + 7 * A) + 0.16f * U * A,
                                 ((0.1f * R1 - 0.05f) * U) * (1 + 7 * A));
                const float Turn = (0.2f * I + 2.6f) * A;
                Offset = FVector2D(Offset.X * std::cos(Turn) - Offset.Y * std::sin(Turn),
                                   Offset.X * std::sin(Turn) + Offset.Y * std::cos(Turn));
                const FVector2D At = FVector2D(C.X + 0.1f * V, C.Y - 0.05f * U) + Offset;
                // A settled mote, with Cm and F at 1, twinkles between 0.2 and 1. The index sets
                // the speed and phase, so the motes do not blink together.
                const float Alpha = std::sin((I + 4) * E + 1.7f * I) * (1.2f - 0.8f * Cm) * B * F +
                                    (1.8f - 1.2f * Cm) * B * F;
                Painter.DrawRotatedPicture(Glow, At, ((29.4f - 19.6f * Cm) * B * F + 4.2f) * G,
                                           FLinearColor(0.8f, 0.85f, 1.f, Clamp01(Alpha)), true, 0.f);
            }
        }
        for (int32 I = 0; I < 5; ++I)
        {
            const float D = Smooth(Clamp01((E - Appear[I]) / 0.45f)) * F;
            if (D <= 0)
            {
                continue;
            }
            // One swell from 0 up to 1 and back over 0.9 s. It enlarges halo, core and cross
            // together as the star lights up.
            const float P = std::sin(UE_PI * Clamp01((E - (Appear[I] + 0.05f)) / 0.9f));
            const float Pop = 1 - std::pow(1 - Clamp01((E - Appear[I]) / 0.4f), 3.f);
            const float N = std::sin(2.1f * I + 6 * E);
            // At rest, with P at 0 and Pop and G at 1, the halo breathes between 122.4 and 170; at
            // the top of the swell it reaches 306.
            Painter.DrawRotatedPicture(Glow, Star[I],
                                       (N * (19.04f * P + 23.8f) + 116.96f * P + 146.2f) * Pop * G,
                                       FLinearColor(0.45f, 0.4f, 1.f, 0.55f * D), true, 0.f);
            Painter.DrawRotatedPicture(Glow, Star[I], (43.2f * P + 54) * Pop * G, FLinearColor(1, 1, 1, D),
                                       true, 0.f);
            const float Half = (36.8f * P + 46) * Pop * G;
            Painter.DrawSegments({Star[I] - FVector2D(Half, 0), Star[I] + FVector2D(Half, 0),
                                  Star[I] - FVector2D(0, Half), Star[I] + FVector2D(0, Half)},
                                 FLinearColor(0.9f, 0.92f, 1.f, 0.6f * D), 1.6f, false);
        }
    }

    // 3. The flash as the crab arrives.
    if (E >= Cb && E < Ck)
    {
        // Falls to nothing over 0.7 s and so stands at 0.45 after half of that.
        Painter.Fill(FLinearColor(0.82f, 0.76f, 1.f, 0.9f * (1 - Clamp01((E - Cb) / 0.7f))));
    }

    // 4. The fog ribbons at the edges: in after the break, back as the crab comes, a surge at the crack.
    const float Tr = Clamp01((E - (Br + 0.9f)) / 1.9f);
    // How far the ribbons have withdrawn before the black. The tiny floor keeps the divisor
    // positive if the beats are set too close together.
    const float Q = Clamp01((E - (Di + 0.4f)) / std::max(Bl - 0.6f - (Di + 0.4f), 0.0001f));
    if (Tr > 0 && Q < 1)
    {
        const float Wd = Clamp01((E - (Cb - 0.3f)) / 1.1f);
        // Lifts the crab's pull-back during the last 0.4 s before the crack, so the surge starts
        // from the full reach.
        const float Z = 1 - Smooth(Clamp01((E - (Ck - 0.4f)) / 0.4f));
        const float B = std::max(1 - std::abs(E - Ck) / 0.6f, 0.f);
        const float R = 1 - Q;
        // With the ribbons fully in, the reach is 0.62; the crab pulls it back to 0.32, and at the
        // crack it peaks at 0.87. R then shrinks the whole towards zero.
        const float Reach =
            R * (0.62f * (1 - std::pow(1 - Tr, 3.f)) - (0.9f - 0.6f * Wd) * Wd * Wd * Z + 0.25f * B);
        // Follows the same course as the reach: 0.6 fully in, 0.35 while the crab is there and 0.9
        // at the crack.
        const float Alpha =
            Tr * ((0.42f * R + 0.18f) - Wd * Wd * Z * (0.525f * R + 0.225f - 0.35f * R * Wd - 0.15f * Wd) +
                  B * (0.21f * R + 0.09f));
        Painter.DrawWavingPicture(Ribbons, Reach, Alpha, E);
    }

    // 5. The breaking black: cracks spread from the middle, then the pieces loosen, tip and fall away.
    if (E < Br + 3.2f)
    {
        constexpr float Aspect = 1.7778f;
        // The corners lie about 1.02 screen heights from the middle, so a final radius of 1.15
        // takes in the last edges with their soft rim. Before the break it is 0 and the black
        // stays unbroken.
        const float Radius = 1.15f * Clamp01((E - Br) / 0.6f);
        FVordelPictureFit Fit;
        Fit.OffsetX = static_cast<float>(K.X);
        Fit.OffsetY = static_cast<float>(K.Y);
        auto Distance = [Aspect](float X, float Y) { return std::hypot((X - 0.5f) * Aspect, Y - 0.5f); };
        const FVordelShardSet& Set = Shards;
        FVordelPlateLook Look;
        Look.LightX = -0.5f;
        Look.LightY = -0.866f;
        Look.EdgeWidth = 6;
        Look.EdgeWidthPerTilt = 9;
        Look.LitColourR = 0.94f;
        Look.LitColourG = 0.91f;
        Look.LitColourB = 1.f;
        Look.LitStrength = 0.85f;
        Look.DarkColourR = 0.03f;
        Look.DarkColourG = 0.01f;
        Look.DarkColourB = 0.09f;
        Look.DarkStrength = 0.82f;
        Look.LiftScale = 0.14f;
        Look.LiftShiftX =
            0.008f * std::sin(2.9f * E + 1) + 0.02f * std::sin(1.15f * E) + 0.6f * K.X / std::max(H, 1.f);
        Look.LiftShiftY = 0.013f * std::sin(0.85f * E + 0.6f) + 0.6f * K.Y / std::max(H, 1.f);
        Look.Parallax = 0.014f;
        Look.GlowStrength = 0.55f;
        Look.ShadowStrength = 0;
        Look.ShadowShiftX = 0.012f;
        Look.ShadowShiftY = 0.022f;
        Painter.PaintPlates(
            nullptr, Set, Fit,
            [E, Br, &Distance](int32, const FVordelShardPiece& Piece)
            {
                FVordelPieceState State;
                const float D = Distance(Piece.Centre.X, Piece.Centre.Y);
                // Pieces near the middle loosen first. A corner piece, at D of about 1.02 with
                // Random[0] at 1, starts about 1.6 s after the break and is gone by about 2.5 s,
                // ahead of the 3.2 s at which this step stops.
                const float O = Clamp01((E - (Br + 0.55f + 0.3f * Piece.Random[0] + 0.75f * D)) / 0.85f);
                // Begins before the loosening, so a piece first stirs in place as the crack
                // reaches it and only later falls.
                const float A = Clamp01((E - (Br + 0.5f * D)) / 0.3f);
                const float Hh = O / 2;
                State.OffsetX = 0.22f * O * Piece.Direction.X / 1.7778f;
                // The squared term acts like gravity: 0.11 of drop at half progress, 0.45 at the
                // end. X above is divided by the aspect to make the push equal in both directions.
                State.OffsetY = 0.22f * O * Piece.Direction.Y + 0.45f * O * O;
                State.Angle = 3 * O * (Piece.Random[1] - 0.5f);
                State.Scale = 1 + 0.64f * Hh;
                // Opaque until 55 percent of the fall, then faded to nothing by its end.
                State.Alpha = 1 - Clamp01((O - 0.55f) / 0.45f);
                State.Lift = 0.6f * Smooth(A) * (Piece.Random[2] - 0.5f) + 2.6f * Hh;
                State.Tilt =
                    A * A * (0.18f + 0.54f * Piece.Random[0] - 0.12f * A - 0.36f * Piece.Random[0] * A) +
                    Hh * (0.28f + 0.84f * Piece.Random[0]);
                State.TiltAngle = 2 * UE_PI * Piece.Random[1];
                return State;
            },
            [&Set, Radius, &Distance](const FVordelShardEdge& Edge)
            {
                const FVordelShardPoint& A = Set.Points[Edge.PointA];
                const FVordelShardPoint& B = Set.Points[Edge.PointB];
                const float D = Distance((A.X + B.X) / 2, (A.Y + B.Y) / 2);
                // Measured at the edge's midpoint: it lights up over the last 0.06 of distance
                // behind the spreading front.
                return Smooth(Clamp01((Radius - D) / 0.06f));
            },
            Look, FLinearColor(0, 0, 0, 1));
    }

    // 6. The fade to black over the last half second.
    const float Black = Clamp01(2 * (E - (Bl - 0.5f)));
    if (Black > 0)
    {
        // The clamp holds this at 1 after BlackSeconds, so the screen stays covered until the
        // level changes.
        Painter.Fill(FLinearColor(0, 0, 0, Black));
    }

    // 7. The skip hint, only for a viewer who has seen it before.
    if (UVordelBreakoutSubsystem::IsSeen(Scene) && E > 1 && E < Bl - 0.5f)
    {
        FVordelUIPaintContext Context;
        Context.ElementList = &OutDrawElements;
        Context.Geometry = &AllottedGeometry;
        // One layer above what the painter has used, so the hint is not buried under the picture.
        Context.LayerId = Painter.LayerId + 1;
        UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Scene);
        // The kit's pixel text is used only once the kit is ready; otherwise the plain font below
        // draws the hint at the same anchor.
        if (FVordelUIKit* Kit = Flow && Flow->GetKit().bReady ? &Flow->GetKit() : nullptr)
        {
            FVordelKitPainter KitPainter;
            VordelUIKit::BeginPaint(KitPainter, Context, Kit, AllottedGeometry, 384, 216);
            // The floor keeps the divisions below from meeting a zero scale.
            const float S = std::max(VordelUIKit::ScaleLength(KitPainter, 1.f), 0.01f);
            const FVector2D Origin = VordelUIKit::ToScreen(KitPainter, 0, 0);
            // Turns the screen anchor, 56 from the right and 44 from the bottom, back into kit
            // units. At 1920 by 1080 with a scale of 5 and no origin shift that is 373 and 207,
            // less 11 to lift the text to 196.
            VordelUIKit::DrawPixelText(KitPainter, 0, "F  or  Space    skip",
                                       FMath::RoundToInt((W - 56 - Origin.X) / S),
                                       FMath::RoundToInt((H - 44 - Origin.Y) / S) - 11, VordelUIKit::DuskColor(),
                                       1, true);
        }
        else
        {
            VordelUIKit::DrawTextShadowed(Context, "F  /  SPACE     SKIP",
                                          VordelUIKit::MakeFont(15, "Medium", 320), FVector2D(W - 56, H - 44),
                                          VordelUIKit::SrgbColor(0xA29FB8, 0.75f), 1.f, 1.f);
        }
    }
    return LayerId;
}
