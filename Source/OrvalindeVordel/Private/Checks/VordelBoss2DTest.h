// The 2D boss check: with -VordelBoss2DTest in the Boss scene it proves that her sprite data fits the
// attack table (every animation the maps name exists, every row shows a picture all through, every
// blow of hers lands on a strike frame), that in the side view her sprite stands on the floor with her
// 3D figure out of the frame, that at a Cut it dissolves in step with his, that in 3D only her figure
// shows, and that a live sweep shows its strike frames as its hits land. Saved/Boss2DTest/results.txt.
#pragma once

#include "Fight/VordelAttackData.h"
#include "Framework/Subsystems.h"
#include "VordelCheck.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class UVordelBossSprite;

class AVordelBoss2DTestActor : public AVordelCheck
{
    DECLARE_CLASS(AVordelBoss2DTestActor, AVordelCheck)
public:
    AVordelBoss2DTestActor();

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
