// The breakout: the seventeen-second cinematic between the void and the boss fight. The black breaks,
// the ruined stair is torn away, stars and fog swirl in, a constellation draws itself, the crab of
// worlds arrives, Vordel speaks, and all cracks to black. The stage films it; the cinematic overlay
// lays the 2D effects over the picture. Once seen, it can be skipped.
#pragma once

#include "Game/VordelAudioDirector.h"
#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Kit/VordelMeshKit.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"
#include "VordelSceneBuilder.h"

class AVordelBreakoutStage;
class SVordelBreakoutCinematic;

enum class EVordelBreakoutBeat : uint8
{
    Black = 0,
    Breaking = 1,
    Tear = 2,
    Constellation = 3,
    Crab = 4,
    Crack = 5,
    Dissolve = 6,
    Out = 7,
    Done = 8,
};
UENUM_NAMES(EVordelBreakoutBeat, Black, Breaking, Tear, Constellation, Crab, Crack, Dissolve, Out, Done)

class AVordelBreakoutScene : public AVordelSceneBuilder, public IVordelBreakoutClock
{
    DECLARE_CLASS(AVordelBreakoutScene, AVordelSceneBuilder)
public:
    AVordelBreakoutScene();

    FName GetSceneName() const override;
    bool WantsPlayer() const override { return false; }
    bool HasHandedOver() const override { return bFinished; }
    float GetClockSeconds() const override { return ElapsedSeconds; }
    float GetTearSeconds() const override { return TearSeconds; }
    float GetDissolveSeconds() const override { return DissolveSeconds; }
    float GetBlackSeconds() const override { return BlackSeconds; }
    bool WasSkipped() const override { return bSkipped; }
    FTransform BuildScene() override;
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    // Fires every timeline entry whose time lies in (Before, After].
    void FireCues(float Before, float After);
    void Skip();
    void Finish();

    float BreakSeconds = 0.4f;
    float TearSeconds = 3.7f;
    float ConstellationSeconds = 6.3f;
    float CrabSeconds = 8.7f;
    float LineSeconds = 11.7f;
    float CrackSeconds = 12.5f;
    float CrackLeadSeconds = 0.8f;
    float DissolveSeconds = 14.7f;
    float BlackSeconds = 17.f;
    float EndSeconds = 17.1f;
    FName LineId = "Boss.Breakout";
    FName FallbackNextScene = "Boss";
    TObjectPtr<AVordelBreakoutStage> Stage;

    UPROPERTIES(BreakSeconds, TearSeconds, ConstellationSeconds, CrabSeconds, LineSeconds, CrackSeconds,
                CrackLeadSeconds, DissolveSeconds, BlackSeconds, EndSeconds, LineId, FallbackNextScene, Stage)

    TSharedPtr<SVordelBreakoutCinematic> Overlay;
    float ElapsedSeconds = 0.f;
    bool bSkipped = false;
    // Set when the scene ends and its travel to the next scene has started; never cleared.
    bool bFinished = false;
    bool bHumPlaying = false;
};

class SVordelBreakoutCinematic : public SLeafWidget
{
public:
    explicit SVordelBreakoutCinematic(AVordelBreakoutScene* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<AVordelBreakoutScene> Owner;
    FVordelPlate Ribbons;
    FVordelPlate Glow;
    FVordelShardSet Shards;
};
