// A standing mirror: a framed glass with a mirrored EXIT sign above it, a zone the sword strikes and
// a blocker that keeps the player out of the glass. A strike plays the crack and tells the listeners;
// breaking is the listeners' business.
#pragma once

#include "Arena/VordelPropKit.h"
#include "Object/Delegates.h"
#include "VordelFighting.h"

#include <string>

class UBoxComponent;

class AVordelPropMirror : public AVordelPropActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelPropMirror, AVordelPropActor)
public:
    AVordelPropMirror();

    void BeginPlay() override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    FTransform GetGlassTransform() const;
    FVector GetGlassCenter() const;
    int32 GetStrikeCount() const { return StrikeCount; }

    float GlassWidth = 360.f;
    float GlassHeight = 300.f;
    float GlassBottom = 30.f;
    float FrameThickness = 14.f;
    FLinearColor FrameColor = FLinearColor(0.35f, 0.22f, 0.08f, 1.f);
    FVector GlassOrigin;
    float GlassLeanDegrees = 0.f;
    FName SignSlot;
    float SignScale = 1.f;
    FName StrikeCue = "world_mirror_crack";
    bool bMirrorSign = true;
    float SignLightCandelas = 0.f;
    bool bBlockPawn = false;
    TObjectPtr<UBoxComponent> HitZone;
    TObjectPtr<USceneComponent> GlassPivot;
    TObjectPtr<UStaticMeshComponent> Glass;

    UPROPERTIES(GlassWidth, GlassHeight, GlassBottom, FrameThickness, FrameColor, GlassOrigin,
                GlassLeanDegrees, SignSlot, SignScale, StrikeCue, bMirrorSign, SignLightCandelas, bBlockPawn,
                HitZone, GlassPivot, Glass)

    TMulticastDelegate<AVordelPropMirror*, AActor*> OnStruck;

private:
    void BuildMirror();
    int32 StrikeCount = 0;
};
