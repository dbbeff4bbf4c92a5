// What the boss's own files share: her one source of chance, name matching for attack ids and lists,
// and the floor-plane geometry her moves, hits and shield are built from. Only the boss's .cpp files
// include it.
#pragma once

#include "Boss/VordelBoss.h"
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

// The boss's one source of chance: the engine's portable generator, 0..1 inclusive.
inline float Random01()
{
    return static_cast<float>(FMath::Rand() & 0x7FFF) / 32767.f;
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
