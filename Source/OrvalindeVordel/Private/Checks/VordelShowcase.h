// Capture tools that stage the game for pictures and quit. -VordelShowcase films the side view, the
// middle of a Cut, the first-person and the over-the-shoulder view into Saved/Showcase.
// -VordelTurnaround turns the boss on the spot in twelve steps of 30 degrees, legs in, then legs out,
// then her first model when its mesh is there, into Saved/Turnaround.
#pragma once

#include "Framework/Actor.h"

#include <string>

class AVordelBoss;
class UWorld;

// What the capture tools share.
namespace VordelCaptureTools
{
float WorldSeconds(const AActor& Actor);
AVordelBoss* FirstBoss(UWorld* World);
// Logs "<Tool> done" and asks the game to quit, once.
void Quit(const char* Tool);
// She stands for her pictures: no attacks, hops, chase or lines of her own.
void HoldStill(AVordelBoss& Boss);
} // namespace VordelCaptureTools

class AVordelShowcaseActor : public AActor
{
    DECLARE_CLASS(AVordelShowcaseActor, AActor)
public:
    AVordelShowcaseActor();
    void Tick(float DeltaSeconds) override;
    // The picture Saved/Showcase/<Name>.png of the frame being made, with the game's UI.
    void TakeShot(const std::string& Name);

    int32 Step = 0;
    float StepStart = 0.f;
    bool bPlaced = false;
};

class AVordelTurnaroundActor : public AActor
{
    DECLARE_CLASS(AVordelTurnaroundActor, AActor)
public:
    AVordelTurnaroundActor();
    void Tick(float DeltaSeconds) override;

    // "nolegs_000.png" .. "firstmodel_330.png": the series' word and the degrees turned.
    static std::string PictureName(bool bFirstModel, bool bLegs, int32 Shot);
    static constexpr const char* FirstModelPath =
        "/Game/VordelDemo/Art/Characters/Vordel/vordel_v1/StaticMeshes/SM_Vordel.SM_Vordel";

    int32 Shot = -1;
    float ShotTime = 0.f;
    bool bStaged = false;
    bool bLegsSeries = false;
    TObjectPtr<AActor> FirstModel;

private:
    // Stands her first model where she stands, 760 cm tall; false when its mesh is not there.
    bool ShowFirstModel(class AVordelBoss& Boss);

    // The turn for the next picture waits one frame, so the picture just asked for still shows the
    // angle it is named after.
    bool bTurnPending = false;
};
