// What the boss's own files share: her one source of chance, name matching for attack ids and lists,
// and the floor-plane geometry her moves, hits and shield are built from. Only the boss's .cpp files
// include it.
#pragma once

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Math.h"
#include "Core/Str.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Kit/VordelBasicShapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace VordelBoss
{
// The engine's basic cube, which the boss's stand-in parts and the shell's mirror are made of.
inline UStaticMesh* CubeMesh()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    return Mesh;
}

// Multiplying a vector by it lays the vector on the floor: its height becomes 0.
inline constexpr FVector FloorPlane(1, 1, 0);

inline bool Same(const std::string& A, const std::string& B)
{
    return Str::EqualsIgnoreCase(A, B);
}

inline bool ListHas(const std::vector<std::string>& List, const std::string& Name)
{
    for (const std::string& Entry : List)
    {
        if (Same(Entry, Name))
        {
            return true;
        }
    }
    return false;
}

// The boss's one source of chance: a stream of her own, seeded as the engine's generator is
// (-RandomSeed=, else the fixed default). Sounds, sparks and the scenery draw on the engine's
// generator, and how many of those happened to run (a wave crashing at a leg the arena's crab
// stands on, say) must never change where her seam opens or whether she leaps.
inline FRandomStream& BossRandomStream()
{
    static FRandomStream Stream = [] {
        int32 Seed = -1;
        FParse::Value(FCommandLine::Get(), "RandomSeed=", Seed);
        return FRandomStream(Seed >= 0 ? Seed : FMath::DefaultRandomSeed);
    }();
    return Stream;
}

// A fraction in [0, 1) from the boss's stream.
inline float Random01()
{
    return BossRandomStream().GetFraction();
}

inline FVector YawVector(double YawDegrees)
{
    const double R = FMath::DegreesToRadians(YawDegrees);
    return FVector(std::cos(R), std::sin(R), 0);
}

inline FVector TurnYaw(const FVector& V, double Degrees)
{
    return FRotator(0, Degrees, 0).RotateVector(V);
}

// The actor's forward axis on the floor; Fallback when it is shorter than MinLength there.
inline FVector FlatForward(const AActor* Actor, const FVector& Fallback = FVector(1, 0, 0),
                           double MinLength = 0.01)
{
    const FVector Forward = Actor->GetActorForwardVector();
    return Forward.Size2D() < MinLength ? Fallback : Forward.GetSafeNormal2D();
}

inline bool IsAttacking(EBossState State)
{
    return State == EBossState::Windup || State == EBossState::Active;
}
} // namespace VordelBoss
