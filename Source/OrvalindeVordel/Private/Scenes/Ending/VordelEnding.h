// The false victory: once the boss falls the screen warms, crabs pop up around her and cheer under a
// warm light, the camera closes in, and a picture of a cheering crowd fades in. Then the fanfare stops,
// three music-box notes crack the picture, the fourth beat breaks it to black and the flow moves on to
// the credits. The director moves the crabs, the light and the camera; its overlay paints the rest.
#pragma once

#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Framework/Actor.h"
#include "Kit/VordelMeshKit.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class SVordelEndingOverlay;
class UPointLightComponent;

struct FVordelEndingCrab
{
    TWeakObjectPtr<AActor> Actor;
    FVector Location = FVector::ZeroVector;
    float Yaw = 0.f;
    float AppearAt = 0.f;
    float Phase = 0.f;
    bool bPopped = false;
};

class AVordelEndingDirector : public AActor
{
    DECLARE_CLASS(AVordelEndingDirector, AActor)
public:
    AVordelEndingDirector();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    void StartEnding(AVordelBoss* Boss);
    void SpawnCrabs(AVordelPlayerCharacter* Player);
    void UpdateCrabs();
    // The side camera's view hook: closes in on the boss while the side view holds.
    void ApplyCloseUp(FVector& Location, FRotator& Rotation, float& FOV) const;
    // The music's marks move the times; a missing mark keeps the time as it is.
    void ReadCueMarks();
    // One step of the running sequence on the ending's own clock.
    void Advance(float FrameSeconds);

    float CrabsSeconds = 0.4f;
    float CrabGapSeconds = 0.15f;
    float CloseUpFromSeconds = 2.6f;
    float CloseUpRampSeconds = 1.8f;
    float PlateSeconds = 4.f;
    float SilenceSeconds = 9.38f;
    std::vector<float> NoteSeconds = {10.34f, 11.1f, 12.1f};
    float BreakSeconds = 13.25f;
    float BlackSeconds = 14.1f;
    float LeaveSeconds = 17.f;
    FName NextScene = "Credits";
    int32 CrabCount = 14;
    FName CrabSlot = "Arena.Crab";
    float CrabWidth = 150.f;
    float CloseUpFOV = 9.5f;
    float CloseUpHeight = 80.f;
    // In this renderer's light units: the arena's lanterns are 55; brighter washes the crabs to white.
    float CheerLightCandelas = 60.f;
    UPROPERTIES(CrabsSeconds, CrabGapSeconds, CloseUpFromSeconds, CloseUpRampSeconds, PlateSeconds,
                SilenceSeconds, NoteSeconds, BreakSeconds, BlackSeconds, LeaveSeconds, NextScene, CrabCount,
                CrabSlot, CrabWidth, CloseUpFOV, CloseUpHeight, CheerLightCandelas)

    std::vector<FVordelEndingCrab> Crabs;
    int32 VisibleCrabs = 0;
    float CrabFloorOffset = 0.f;
    TWeakObjectPtr<AVordelBoss> TargetBoss;
    TWeakObjectPtr<UPointLightComponent> CheerLight;
    TSharedPtr<SVordelEndingOverlay> Overlay;
    float EndingSeconds = 0.f;
    float NowSeconds = 0.f;
    int32 NoteIndex = 0;
    bool bStarted = false;
    bool bBroken = false;
    bool bLeft = false;
    bool bHoldStarted = false;
    bool bCameraHooked = false;
    // Set when the leave fell back to opening the next scene's map itself.
    bool bOpenedDirectly = false;

private:
    void WaitForDefeat(float DeltaSeconds);
    void Leave();
    // The boss's x, or the player's once she is gone.
    double CentreX() const;
};

class SVordelEndingOverlay : public SLeafWidget
{
public:
    explicit SVordelEndingOverlay(AVordelEndingDirector* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

    // The pose of one shard of the crowd picture at ending time T.
    FVordelPieceState ComputeLayout(const AVordelEndingDirector& Director, float T,
                                    const FVordelShardPiece& Piece) const;
    // How bright the crack along one edge glows at ending time T.
    float SampleCurve(const AVordelEndingDirector& Director, float T, const FVordelShardEdge& Edge) const;

    FVordelShardSet Shards;

private:
    TWeakObjectPtr<AVordelEndingDirector> Owner;
    FVordelPlate Crowd;
    FVordelPlate Ribbons;
    FVordelPlate Glow;
};
