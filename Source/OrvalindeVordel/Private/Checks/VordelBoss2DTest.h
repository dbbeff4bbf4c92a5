// The 2D boss check: with -VordelBoss2DTest in the Boss scene it proves that her sprite data fits the
// attack table (every animation the maps name exists, every row shows a picture all through, every
// blow of hers lands on a strike frame), that in the side view her sprite stands on the floor with her
// 3D figure out of the frame, that at a Cut it dissolves in step with his, that in 3D only her figure
// shows, and that a live sweep shows its strike frames as its hits land. Saved/Boss2DTest/results.txt.
// With -VordelBoss2DShots (and no -VordelBoss2DTest) it pictures her in every listed pose and during
// three live attacks instead, into Saved/Boss2DShots/.
#pragma once

#include "Fight/VordelAttackData.h"
#include "Framework/Subsystems.h"
#include "VordelCheck.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class UVordelBossSprite;

// One pose to picture: the animation and frame forced on her sprite, and her legs out or in.
struct FVordelBoss2DShot
{
    std::string Name;
    std::string Pose;
    int32 Frame = 0;
    bool bLegs = false;
};

class AVordelBoss2DTestActor : public AVordelCheck
{
    DECLARE_CLASS(AVordelBoss2DTestActor, AVordelCheck)
public:
    AVordelBoss2DTestActor();

    // Pictures instead of checks; the report moves to Saved/Boss2DShots.
    void SetShotsMode();
    // The fixed poses, one per attack row at its first blow (or its middle), and the sheet's own
    // numbered animations.
    void BuildShotList();
    std::vector<FVordelBoss2DShot> ShotList;

    // A row's whole length as the sprite shows it: a held row's windup, else its length, and its
    // recovery.
    static float GetAttackLength(const FAttackTiming& Row);
    // The hits that count as her blows: a weapon, or a ring or fan, and no feint.
    static bool IsBlow(const FAttackHit& Hit);
    // The sprite tables against the attack table.
    void CheckSpriteData();

protected:
    bool FindActors() override;
    std::vector<FStep> BuildSteps() override;
    std::string DescribeMissingSetup() const override;
    std::string FormatSummary() const override;

private:
    void Line(bool bPassed, const std::string& Text);
    bool IsCutRunning() const;
    void Picture(const std::string& Name);
    std::vector<FStep> BuildShotSteps();
    FStep LiveShots(const char* Attack, bool bLegs, const float (&Times)[3]);

    bool bShotsMode = false;
    int32 ShotIndex = 0;
    bool bStarted = false;

    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TWeakObjectPtr<AVordelBoss> Boss;
    TWeakObjectPtr<UVordelBossSprite> Sprite;
    bool bFirstSeen = false;
    bool bSecondSeen = false;
    bool bLoaded = false;
};

// Spawns the check in a world that asks for it.
class UVordelBoss2DTestSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UVordelBoss2DTestSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& InWorld) override;
};
