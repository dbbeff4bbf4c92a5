// The player's reality: the flat side view or the 3D view, switched by a timed Cut or at once, with
// the blend between them that the rest of the game fades by. It also places the player's camera.
#pragma once

#include "Framework/Components.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"

#include <functional>

class AActor;

enum class ERealityMode : uint8
{
    Side2D = 0,
    FirstPerson3D = 1,
};
UENUM_NAMES(ERealityMode, Side2D, FirstPerson3D)

// "Side2D" or "FirstPerson3D", as log lines write them.
const char* GetRealityModeName(ERealityMode Mode);

class URealityComponent : public UActorComponent
{
    DECLARE_CLASS(URealityComponent, UActorComponent)
public:
    URealityComponent();

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // Starts a Cut to Mode; false when refused (not the player, no world, a Cut running, the same
    // mode, or the cooldown).
    bool RequestMode(ERealityMode Mode);
    bool ToggleMode();
    // Switches at once: no blend, no log, no event, no count.
    void SetModeImmediate(ERealityMode Mode);
    // The smoothstep of the linear blend: 0 side view, 1 3D.
    float GetBlend() const;
    // A Cut runs or its grace has not passed.
    bool IsSwitchBlocked() const;
    float GetSideViewWidth() const;
    // Places the player's camera for the current blend; 0 places it at once.
    void ApplyMode(float DeltaSeconds);
    ERealityMode GetMode() const { return CurrentMode; }
    bool IsIn3D() const { return CurrentMode == ERealityMode::FirstPerson3D; }
    // The player turned the view by hand: the framing assist lets go until the look input rests.
    void NoteLookInput();

    float CutDurationSeconds = 0.9f;
    float PostCutGraceSeconds = 0.35f;
    float CutCooldownSeconds = 0.4f;
    float SideYaw = -90.f;
    float SideDistance = 6000.f;
    float SideFOV = 20.f;
    float SidePivotHeight = 150.f;
    float SideFocusRange = 3000.f;
    float SideFocusMaxLead = 1150.f;
    float SideFocusPivotHeight = 430.f;
    float SideFocusMargin = 1100.f;
    float SideFocusMaxWidth = 3400.f;
    bool bSnapSideWidthToSprite = true;
    float SideNearClipMargin = 0.f;
    float FirstPersonFOV = 90.f;
    float EntryPitchDegrees = 9.f;
    float EyeHeight = 64.f;
    bool bThirdPerson = true;
    float ThirdPersonDistance = 520.f;
    float ThirdPersonPivotHeight = 110.f;
    float ThirdPersonSideOffset = 120.f;
    float ThirdPersonFOV = 80.f;
    bool bSnapSideViewToArtPixels = true;
    // Framing in 3D: while the player does not look around, the view turns toward the focus actor
    // (easing in over the delay), so both fighters stay in the frame; the mouse or stick always wins.
    float FramingAssistRate = 3.f;
    float FramingAssistDelaySeconds = 0.3f;
    float FramingAssistRange = 4000.f;
    // The view looks this far below the line to the focus, so the deck between them shows.
    float FramingAssistPitchDegrees = -6.f;
    // The over-the-shoulder camera is pulled in front of whatever stands between it and the player.
    float CameraProbeRadius = 12.f;
    // In the side view while framing the focus, the fighters' feet stand on this share of the height.
    float SideFocusFeetShare = 0.68f;
    UPROPERTIES(CutDurationSeconds, PostCutGraceSeconds, CutCooldownSeconds, SideYaw, SideDistance, SideFOV,
                SidePivotHeight, SideFocusRange, SideFocusMaxLead, SideFocusPivotHeight, SideFocusMargin,
                SideFocusMaxWidth, bSnapSideWidthToSprite, SideNearClipMargin, FirstPersonFOV,
                EntryPitchDegrees, EyeHeight, bThirdPerson, ThirdPersonDistance, ThirdPersonPivotHeight,
                ThirdPersonSideOffset, ThirdPersonFOV, bSnapSideViewToArtPixels, FramingAssistRate,
                FramingAssistDelaySeconds, FramingAssistRange, FramingAssistPitchDegrees, CameraProbeRadius,
                SideFocusFeetShare)

    int32 ArtPixelScale = 0;
    bool bSnappedToArtPixels = false;
    TMulticastDelegate<ERealityMode, ERealityMode, int32> OnCutStarted;
    TMulticastDelegate<ERealityMode, int32> OnCutCommitted;
    // Scenes that steer the camera bind it and unbind it when they end.
    std::function<void(FVector&, FRotator&, float&)> ViewOverride;
    ERealityMode CurrentMode = ERealityMode::Side2D;
    ERealityMode FromMode = ERealityMode::Side2D;
    ERealityMode ToMode = ERealityMode::Side2D;
    bool bSwitching = false;
    float SwitchSeconds = 0.f;
    float Blend = 0.f;
    float ThirdPersonBlend = 0.f;
    TWeakObjectPtr<AActor> FocusActor;
    float FocusWeight = 0.f;
    float FocusLead = 0.f;
    float SideWidth = 0.f;
    int32 SideWidthScale = 0;
    float LastCutTime = -1000.f;
    int32 CutCount = 0;

private:
    void CommitSwitch();
    // Eases the control rotation toward the focus while the player does not look around.
    void AssistFraming(float DeltaSeconds);
    // The camera location pulled in from Wanted toward Pivot in front of what blocks the way; from Inner
    // when Pivot itself stands inside something (a thin panel the head leans into).
    FVector ProbeCamera(const FVector& Pivot, const FVector& Wanted, const FVector& Inner) const;

    float LastLookInputTime = -1000.f;
    float FramingWeight = 0.f;
    float SnapSideWidth(float Wanted);
    float Now() const;
};
