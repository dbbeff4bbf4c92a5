// The picture cracked like glass for a moment: a post-process pane over the whole view that spreads,
// jitters, follows the turn of the view and clears, then removes itself.
#pragma once

#include "Kit/VordelPropKit.h"

class APostProcessVolume;
class UMaterialInstanceDynamic;

class AVordelPropBrokenGlass : public AVordelPropActor
{
    DECLARE_CLASS(AVordelPropBrokenGlass, AVordelPropActor)
public:
    AVordelPropBrokenGlass();

    static AVordelPropBrokenGlass* Spawn(const UObject* WorldContext, float Seconds, const FVector2D& Centre);
    static void PreloadMaterial();
    // How strongly the pane shows at a share P of its life.
    static float AmountAt(float P, float SpreadShare, float ClearFromShare);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    float Seconds = 1.1f;
    FVector2D Center = FVector2D(0.5, 0.5);
    float SpreadShare = 0.16f;
    float ClearFromShare = 0.6f;
    TObjectPtr<APostProcessVolume> Volume;
    TObjectPtr<UMaterialInstanceDynamic> Glass;

    UPROPERTIES(Seconds, Center, SpreadShare, ClearFromShare, Volume, Glass)

private:
    float Elapsed = 0.f;
    bool bViewTaken = false;
    FRotator StartView;
};
