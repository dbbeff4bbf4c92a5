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
    UPROPERTIES(CutDurationSeconds, PostCutGraceSeconds, CutCooldownSeconds, SideYaw, SideDistance, SideFOV,
                SidePivotHeight, SideFocusRange, SideFocusMaxLead, SideFocusPivotHeight, SideFocusMargin,
                SideFocusMaxWidth, bSnapSideWidthToSprite, SideNearClipMargin, FirstPersonFOV,
                EntryPitchDegrees, EyeHeight, bThirdPerson, ThirdPersonDistance, ThirdPersonPivotHeight,
                ThirdPersonSideOffset, ThirdPersonFOV, bSnapSideViewToArtPixels)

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
    float SnapSideWidth(float Wanted);
    float Now() const;
};
