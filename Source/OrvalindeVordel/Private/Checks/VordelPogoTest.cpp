/*
 * Stages a fall onto a target, plays the down swing through the combat component and judges the
 * measurements at the end. BuildSteps orders the states: Drop places the player and saves the
 * counters, TickBounce and TickGroundSwing work one frame at a time and leave flags and heights
 * behind, and FinishPogo turns these into the report's lines. The two ticking states share
 * StateTime, so TickBounce clears it when its time is over.
 */
#include "Checks/VordelPogoTest.h"

#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "Player/CombatComponent.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Scenes/Dream/VordelDreamEnemy.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPogoTestActor)

namespace
{
FVordelCheckReportStyle Style()
{
    FVordelCheckReportStyle S;
    // Its lines go to its own file only.
    S.LogTag = "VORDEL_POGO";
    S.PassVerbosity = ELogVerbosity::Verbose;
    S.FailVerbosity = ELogVerbosity::Verbose;
    S.SummaryVerbosity = ELogVerbosity::Verbose;
    S.Folder = "PogoTest";
    return S;
}

// Each state ends on its own by this time; the step's budget only catches a stuck frame loop.
constexpr float StateSeconds = 4.f;
const FVector2D DownHeld(0, -1);
} // namespace

AVordelPogoTestActor::AVordelPogoTestActor() : AVordelCheck(Style())
{
    StepTimeoutSeconds = StateSeconds + 2.f;
}

float AVordelPogoTestActor::ExpectedRise(float Speed)
{
    // This is v² / 2g with a gravity of 4352 cm/s². A bounce at 1080 cm/s gives 1166400 / 8704,
    // about 134 cm.
    return Speed * Speed * (1.f / 8704.f);
}

bool AVordelPogoTestActor::IsSpeedClose(float Measured, float Reference)
{
    // With a reference of 1080 the difference must stay under 162, so 920 passes and 900 does not.
    return std::fabs(Measured - Reference) < 0.15f * Reference;
}

bool AVordelPogoTestActor::IsRiseClose(float Measured, float Expected)
{
    // With 134 cm expected the difference must stay under 26.8, so 110 passes and 105 does not.
    return std::fabs(Measured - Expected) < 0.2f * Expected;
}

void AVordelPogoTestActor::CheckLine(bool bPassed, const std::string& Text)
{
    Report.AddCheckLine(bPassed, Str::Printf("%s %s", bPassed ? "PASS" : "FAIL", Text.c_str()));
}

std::string AVordelPogoTestActor::FormatSummary() const
{
    return Str::Printf("RESULT: %d failed", Report.NumFailed());
}

UCombatComponent* AVordelPogoTestActor::Combat() const
{
    return Player.IsValid() ? Player->Combat.Get() : nullptr;
}

bool AVordelPogoTestActor::FindActors()
{
    // Stored before the tests because they read it. The answer stays false for the first 3 s even
    // when the player is already there.
    Player = AVordelPlayerCharacter::GetPlayer(this);
    return Now() >= 3.f && Player.IsValid() && Player->GetCapsuleComponent() &&
           Player->GetCharacterMovement();
}

std::vector<AVordelCheck::FStep> AVordelPogoTestActor::BuildSteps()
{
    FStep DropStep{"drop",
                   {Do(
                       [this]
                       {
                           // Without a target or a combat component there is nothing to play, so
                           // this goes straight to the verdict, where the flags still hold their
                           // failing start values.
                           if (!Drop())
                           {
                               FinishPogo();
                           }
                       })}};
    FStep Bounce{"down swing and bounce", {[this] { return TickBounce(); }}};
    FStep Ground{"down and attack on the ground",
                 {[this] { return TickGroundSwing(); }, Do([this] { FinishPogo(); })}};
    return {DropStep, Bounce, Ground};
}

bool AVordelPogoTestActor::Drop()
{
    AActor* Target = nullptr;
    // The first spiked crab found is preferred; the game mode's parry dummy is used only when
    // there is none.
    for (TActorIterator<AVordelDreamSpikedCrab> It(GetWorld()); It && !Target; ++It)
    {
        Target = *It;
    }
    const auto* Mode = GetWorld()->GetAuthGameMode<AVordelGameMode>();
    if (!Target && Mode)
    {
        Target = Mode->ParryDummy.Get();
    }
    if (!Target || !Combat())
    {
        Report.AddInfo("FAIL no target (spiked crab or parry dummy) or no combat");
        return false;
    }
    const FBox Bounds = Target->GetComponentsBoundingBox();
    const float Top = static_cast<float>(Bounds.GetCenter().Z + Bounds.GetExtent().Z);
    TargetName = Target->GetClass()->GetName();
    const bool bCrab = Cast<AVordelDreamSpikedCrab>(Target) != nullptr;
    // The actor's location is the middle of the capsule, so half its height is added to make the
    // gap count from the feet. With a top at 100 and a half height of 90, a crab gives 330 and the
    // dummy 490.
    DropZ = Top + (bCrab ? 140.f : 300.f) + Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    Player->SetActorLocation(FVector(Target->GetActorLocation().X, Player->GetActorLocation().Y, DropZ));
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    // Speed or movement state left over from before the drop would change the fall, so he starts
    // at rest and already falling.
    Movement->Velocity = FVector::ZeroVector;
    Movement->SetMovementMode(MOVE_Falling);
    if (auto* Profile = Player->FindComponentByClass<UVordelMovementProfile>())
    {
        Profile->ResetMovement();
    }
    // Later counts are compared with these, so hits and bounces from before the drop prove
    // nothing.
    SavedPogoCount = Combat()->GetPogoCount();
    SavedHitCount = Combat()->GetHitCount();
    Report.AddInfo(Str::Printf("drop at z %.0f over %s (top %.0f)", DropZ, TargetName.c_str(), Top));
    StateTime = 0.f;
    return true;
}

void AVordelPogoTestActor::Shot(const char* Name)
{
    const std::string Folder = Report.GetFolderPath();
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name, false);
    }
}

bool AVordelPogoTestActor::TickBounce()
{
    UCombatComponent* Sword = Combat();
    if (!Sword)
    {
        return true;
    }
    StateTime += GetWorld()->GetDeltaSeconds();
    Player->SetMoveInput(DownHeld);
    const FVector Location = Player->GetActorLocation();
    const double VerticalSpeed = Player->GetCharacterMovement()->Velocity.Z;
    // How far he falls before swinging. The crab's drop is shorter, 140 against 300, so its margin
    // is smaller too.
    const float Margin = Str::ContainsIgnoreCase(TargetName, "Crab") ? 40.f : 120.f;
    // Asked anew each frame, so a swing that ended without a bounce can be followed by another
    // while he is still falling.
    if (VerticalSpeed < 0 && Location.Z < DropZ - Margin && Sword->GetSwingState() == ESwordState::Idle &&
        !bBounced && !Player->IsSuperActive())
    {
        Sword->TryStartSwing();
    }
    if (Sword->GetSwingState() != ESwordState::Idle && Sword->IsDownSwing())
    {
        bDownSwingSeen = true;
    }
    if (Player->Sprite && Player->Sprite->GetCurrentAnimName() == "attack_down")
    {
        bSpriteAttackDown = true;
        if (!bSwingShotTaken && Sword->GetSwingState() == ESwordState::Active)
        {
            bSwingShotTaken = true;
            Shot("swing.png");
        }
    }
    // The bounce is noticed in the branch below, so this part first runs a frame later and takes
    // the speed then. A value of zero or less is overwritten on the next frame.
    if (bBounced)
    {
        if (BounceUpSpeed <= 0.f)
        {
            BounceUpSpeed = static_cast<float>(VerticalSpeed);
        }
        if (!bPeakShotTaken && VerticalSpeed <= 0)
        {
            bPeakShotTaken = true;
            Shot("peak.png");
        }
        PeakZ = FMath::Max(PeakZ, static_cast<float>(Location.Z));
        // At 1080 cm/s against 4352 cm/s² the climb lasts about 0.25 s, so 0.6 s after the bounce
        // takes in the peak.
        if (StateTime > 0.6f)
        {
            StateTime = 0.f;
            return true;
        }
    }
    else if (Sword->GetPogoCount() > SavedPogoCount)
    {
        bBounced = true;
        // Restarted so that the 0.6 s count from the bounce; BounceZ is the height the rise is
        // measured from.
        StateTime = 0.f;
        BounceZ = static_cast<float>(Location.Z);
    }
    if (StateTime > StateSeconds)
    {
        // TickGroundSwing goes on with the same counter and needs it to start at zero.
        StateTime = 0.f;
        return true;
    }
    return false;
}

bool AVordelPogoTestActor::TickGroundSwing()
{
    UCombatComponent* Sword = Combat();
    if (!Sword)
    {
        return true;
    }
    StateTime += GetWorld()->GetDeltaSeconds();
    Player->SetMoveInput(DownHeld);
    const bool bGrounded = Player->GetCharacterMovement()->IsMovingOnGround();
    // StateTime counts from the start of this state, not from the landing, so he may attack as
    // soon as he lands if half a second has already passed.
    if (bGrounded && Sword->GetSwingState() == ESwordState::Idle && StateTime > 0.5f && !bGroundSwingSeen &&
        !Player->IsSuperActive())
    {
        Sword->TryStartSwing();
    }
    if (bGrounded && Sword->GetSwingState() != ESwordState::Idle && !bGroundSwingSeen)
    {
        bGroundSwingSeen = true;
        // Read once, on the first frame the swing is seen. The flag starts as true, so only a
        // swing that was really observed can clear it.
        bGroundSwingWasDown = Sword->IsDownSwing();
    }
    return bGroundSwingSeen || StateTime > StateSeconds;
}

void AVordelPogoTestActor::FinishPogo()
{
    UCombatComponent* Sword = Combat();
    if (Player.IsValid())
    {
        // Lets go of the down input that both ticking states set on each frame.
        Player->SetMoveInput(FVector2D(0, 0));
    }
    // The fallback gives the lines a reference even when the combat component is gone; the strike
    // line then fails by its own test.
    const float Reference = Sword ? Sword->PogoSpeed : 1080.f;
    const float Expected = ExpectedRise(Reference);
    CheckLine(bDownSwingSeen, "attack + down in the air is the down swing");
    CheckLine(bSpriteAttackDown, "the sprite plays attack_down");
    CheckLine(bBounced && Sword && Sword->GetHitCount() > SavedHitCount,
              Str::Printf("the down swing strikes %s and bounces him", TargetName.c_str()));
    CheckLine(IsSpeedClose(BounceUpSpeed, Reference),
              Str::Printf("upward speed after the bounce %.0f cm/s (web %.0f)", BounceUpSpeed, Reference));
    // bBounced is tested first because PeakZ and BounceZ mean nothing without a bounce; PeakZ then
    // still holds -1e9.
    CheckLine(bBounced && IsRiseClose(PeakZ - BounceZ, Expected),
              Str::Printf("he rises %.0f cm after the bounce (web %.0f)", PeakZ - BounceZ, Expected));
    CheckLine(bGroundSwingSeen && !bGroundSwingWasDown, "down + attack on the ground is a side swing");
    Finish();
}
