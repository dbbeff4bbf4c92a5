// The supper's two looks: in the side view the dining room becomes five pixel pictures (the room, its
// props, the table, the mother and her fork) that follow the stage's fork; in 3D a lady stands at the
// table and brings down a fork that follows it, her clip scrubbed by the fork's height.
#pragma once

#include "Core/Math.h"
#include "Framework/Components.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class AVordelBossSupperStage;
class UAnimSequence;
class UMaterialInstanceDynamic;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class UTexture2D;

class UVordelSupper2D : public USceneComponent
{
    DECLARE_CLASS(UVordelSupper2D, USceneComponent)
public:
    UVordelSupper2D();

    // Made by the stage, attached to its root and registered; null without a stage.
    static UVordelSupper2D* Create(AVordelBossSupperStage* Stage);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    // Builds the cards and the lady; runs once.
    void Setup();
    // One card: the pixel rectangle (x0, y0, x1, y1) of the picture, its top-left corner at Corner.
    void DrawCard(int32 Index, UTexture2D* Picture, const FVector4& Rect, const FVector& Corner, float Fade);
    void UpdateLady(float DeltaSeconds, float Floor);

    // The mother's frame (0..8) for the moment: leaning in, fork raised, coming down, down, reeling.
    static int32 ChooseMotherFrame(bool bStaggered, float StaggerSeconds, float ShowSeconds,
                                   float LeanInSeconds, float ForkHeightCm, float HoverHeightCm);
    // Her fork's tip in frame Frame, in pixels from the mother picture's anchor; frame 0's for any other.
    static FVector2D GetMotherForkTip(int32 Frame);
    // The corner of a parallax layer: Depth 0.7 for the room, 0.15 for the props.
    static double LayerCornerX(double Depth, double Vx, double Shift);
    static double LayerCornerZ(double Depth, double Vz, double Shift);

    bool IsSetUp() const { return bSetUp; }
    bool IsShowing() const { return bShowing; }
    bool IsRoomHidden() const { return bRoomHidden; }
    bool IsLadyReady() const { return bLadyReady; }
    int32 GetMotherFrame() const { return MotherFrame; }
    const FVector& GetMotherForkTipWorld() const { return MotherForkTip; }
    const FVector& GetLadyForkTip() const { return LadyForkTip; }

    float SelfLight = 0.85f;
    float LeanInSeconds = 0.5f;
    UPROPERTIES(SelfLight, LeanInSeconds)

    std::vector<TObjectPtr<UStaticMeshComponent>> Cards;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;
    std::vector<TObjectPtr<UTexture2D>> Sheets;
    TObjectPtr<USkeletalMeshComponent> Lady;
    TObjectPtr<UStaticMeshComponent> LadyFork;
    TObjectPtr<UAnimSequence> LadyClip;

private:
    void SetupLady();
    void LayOutPictures(float Alpha, float Floor, float DeltaSeconds);
    void HideCards();

    TWeakObjectPtr<AVordelBossSupperStage> Stage;
    bool bSetUp = false;
    bool bShowing = false;
    bool bRoomHidden = false;
    float ShowTime = 0.f;
    float StaggerTime = 0.f;
    int32 MotherFrame = 0;
    bool bLadyReady = false;
    float LadyClipStart = 0.f;
    float LadyClipEnd = 0.f;
    float LadyForkScale = 1.f;
    float LadyForkLength = 100.f;
    float LadyForkYawDegrees = 0.f;
    std::string LadyHandBone = "RightHand";
    float LadyX = 0.f;
    bool bHasLadyX = false;
    FVector LadyForkTip = FVector::ZeroVector;
    FVector MotherForkTip = FVector::ZeroVector;
};
