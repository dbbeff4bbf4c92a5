/*
 * Runs a world's visual effects once per frame and supplies the building blocks they share:
 * sparks, swept ribbons, overlays, effect counts and side-view muting. Tick caches the camera, the
 * view blend and the frame time, runs the player and boss updates, and last hands the field a view
 * built from the same values. The helpers read those cached values instead of asking the player
 * again, so they reflect the latest Tick that got past its checks. The planes go to one field
 * actor, spawned when it is first needed.
 */
#include "Visuals/VordelVfx.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSprite.h"
#include "Effects/VordelVfxTuning.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Visuals/VordelPixelLook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_CLASS(UVordelVfxDirector)

// ---------------------------------------------------------------------------------------------------
// The director

UVordelVfxDirector* UVordelVfxDirector::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelVfxDirector>() : nullptr;
}

AVordelVfxField* UVordelVfxDirector::GetField()
{
    // A field that was destroyed fails this test too and is replaced, so fetch the field through
    // here rather than keeping the pointer across frames.
    if (!IsValid(Field.Get()))
    {
        UWorld* World = GetWorld();
        FActorSpawnParameters Params;
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        Field = World ? World->SpawnActor<AVordelVfxField>(FVector::ZeroVector, FRotator::ZeroRotator, Params)
                      : nullptr;
    }
    return Field.Get();
}

void UVordelVfxDirector::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    // GetField comes last so that nothing is spawned before there is a player with a camera. Its
    // success is what lets the code below use Field without a check.
    if (!World || !Player || !Player->HasActorBegunPlay() || !Player->Camera || !GetField())
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    // These values must be set before the player and boss updates, since ribbons, muting and the
    // camera axes read them.
    WorldSeconds = static_cast<float>(World->GetTimeSeconds());
    LastDeltaSeconds = DeltaSeconds;
    CameraLocation = Player->Camera->GetComponentLocation();
    CameraRotation = Player->Camera->GetComponentQuat();
    const float Blend = Player->Reality ? Player->Reality->GetBlend() : 1.f;
    SideFactor = 1.f - Blend;
    const float Near =
        static_cast<float>(FVector::Dist(CameraLocation, Player->GetActorLocation() + FVector(0, 0, 64)));
    // Full Blend within 90 cm of a point 64 cm above the player's location, zero from 320 cm on.
    // Halfway, at 205 cm, it is half of Blend. In the pure side view Blend is 0, and so is this.
    Closeness = (1.f - FMath::SmoothStep(90.f, 320.f, Near)) * Blend;
    TelegraphsThisFrame = 0;
    if (!bWarmedUp)
    {
        // Invisible: they make both plane sets and the afterimage material work from the first frame.
        bWarmedUp = true;
        FVordelVfxInstance Seed;
        Seed.Location = Player->GetActorLocation();
        Seed.StartSize = Seed.EndSize = FVector2D(2, 2);
        Seed.StartColor = Seed.EndColor = FLinearColor(1, 1, 1, 0.004f);
        Seed.Lifetime = 0.5f;
        Seed.FadePower = 0.f;
        Field->AddInstance(Seed);
        Seed.bSoftOnly = true;
        Field->AddInstance(Seed);
        Field->AddGhost(Player, FLinearColor(0, 0, 0, 1), 0.5f, 0.f, 0.f);
    }
    UpdatePlayerEffects(Player, DeltaSeconds);
    UpdateBossEffects(Player, DeltaSeconds);

    FVector2D Viewport(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Viewport);
    }
    const UVordelPixelLook* Look = UVordelPixelLook::Get(this);
    const float PixelSize = Look ? Look->PixelSize : 1.f;
    const float Fov = FMath::Clamp(Player->Camera->FieldOfView, 1.f, 170.f);
    FVordelVfxView View;
    View.CameraLocation = CameraLocation;
    View.CameraRotation = CameraRotation;
    // At a depth of 1 cm the view is 2 * tan(Fov / 2) wide, shared among the viewport's pixels.
    // With 90 degrees, 1280 pixels and a PixelSize of 4 that gives 2 * 4 / 1280 = 0.00625 cm. The
    // clamped angle keeps the tangent finite, and the floor of 16 prevents division by zero.
    View.PixelWorldScale = static_cast<float>(std::tan(FMath::DegreesToRadians(Fov) / 2) * 2 * PixelSize /
                                              std::max(Viewport.X, 16.0));
    View.TowardCamera = Tuning.SideViewTowardCamera * SideFactor;
    View.GlowIntensity = Tuning.GlowIntensity;
    View.FirstPersonGlow = Tuning.FirstPersonGlow;
    View.Closeness = Closeness;
    // Must stay last: planes added by the two updates above are then drawn in this same frame.
    Field->UpdateField(DeltaSeconds, View);
}

void UVordelVfxDirector::SpawnSparks(const FVector& Location, const FVector& Direction, int32 Count,
                                     const FLinearColor& ColorA, const FLinearColor& ColorB, float Speed,
                                     float Spread, float FloorZ)
{
    AVordelVfxField* TheField = GetField();
    if (!TheField)
    {
        return;
    }
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    const double K = Flow && Flow->IsReducedEffects() ? 0.5 : 1.0;
    // Rounds halves up: a Count of 5 at density 1 with reduced effects is 2.5 and becomes 3. Even
    // a Count of 0 yields one spark, unless the field has no room left.
    const double Wanted =
        std::floor(static_cast<double>(Count) * UVordelVfxConfig::GetTuning(this).ParticleDensity * K + 0.5);
    // Counted in floating point and stopped at the field's free room, so no tuning hangs the frame.
    const int32 N = static_cast<int32>(std::min(std::max(Wanted, 1.0), double(TheField->GetFreeTimedRoom())));
    for (int32 I = 0; I < N; ++I)
    {
        FVordelVfxInstance Spark;
        Spark.Location = Location + VordelVfx::RandomUnitVector() * 5;
        // Spread weighs the random part against Direction, so 0 sends the sparks straight along
        // it. The speed varies from 35 to 100 percent: a Speed of 600 gives 210 to 600 cm/s.
        Spark.Velocity = (Direction + VordelVfx::RandomUnitVector() * Spread).GetSafeNormal() * Speed *
                         (0.35f + 0.65f * VordelVfx::RandRange(0, 1));
        Spark.Shape = EVordelVfxShape::Spark;
        Spark.Facing = EVordelVfxFacing::Axis;
        const float H = VordelVfx::RandRange(3, 5.5f);
        Spark.StartSize = FVector2D(12, H);
        Spark.EndSize = FVector2D(5, 0.6 * H);
        const FLinearColor& C = I % 2 ? ColorB : ColorA;
        Spark.StartColor = FLinearColor(C.R * 2.6f, C.G * 2.6f, C.B * 2.6f, 1.f);
        Spark.EndColor = FLinearColor(C.R * 1.3f, C.G * 1.3f, C.B * 1.3f, 0.f);
        Spark.Lifetime = VordelVfx::RandRange(0.3f, 0.7f);
        Spark.Gravity = 950.f;
        Spark.Drag = 1.3f;
        Spark.FadePower = 0.8f;
        Spark.StretchPerSpeed = 0.04f;
        Spark.FloorZ = FloorZ;
        Spark.SoftCopy = 1.f;
        TheField->AddInstance(Spark);
    }
}

void UVordelVfxDirector::AddSweepRibbon(const FVector& P0, const FVector& P1, const FVector& Q0,
                                        const FVector& Q1, const FLinearColor& StartColor,
                                        const FLinearColor& EndColor, float Lifetime, float Taper, float Soft)
{
    AVordelVfxField* TheField = GetField();
    // P0 to P1 is the edge at the start of the sweep, Q0 to Q1 at its end. Edges under 1 cm are
    // rejected because their lengths are divisors below. Travel looks at the outer end only, so an
    // edge pivoting about that end draws nothing.
    const double G = (P1 - P0).Size();
    const double U = (Q1 - Q0).Size();
    const double Travel = (Q1 - P1).Size();
    if (!TheField || G < 1 || U < 1 || Travel < 0.5)
    {
        return;
    }
    const FVector E = (P1 - P0) / G;
    const FVector F = (Q1 - Q0) / U;
    const FQuat Turn = FQuat::FindBetweenNormals(E, F);
    const double Angle =
        FMath::RadiansToDegrees(std::acos(FMath::Clamp(FVector::DotProduct(E, F), -1.0, 1.0)));
    // One band per 16 cm of travel or 5 degrees of turn, whichever asks for more. 100 cm and 60
    // degrees ask for 7 and 12, so 12 are used.
    const int32 N = FMath::Clamp(std::max(FMath::CeilToInt(Travel / 16), FMath::CeilToInt(Angle / 5)), 1, 28);
    // Together with the height factor 1.1 - Taper, this centre makes a band reach from Taper to
    // 1.1 of the edge length. For a Taper of 0.3 the centre is 0.7 and the height 0.8, hence 0.3
    // to 1.1.
    const double C = Taper * 0.5 + 0.55;
    // Turning the direction and blending the length separately keeps the edge from shrinking
    // midway through a wide swing, as blending the end points would.
    auto EdgeAt = [&](double T) { return FQuat::Slerp(FQuat::Identity, Turn, T).RotateVector(E); };
    auto LengthAt = [&](double T) { return G + (U - G) * T; };
    auto PointAt = [&](double T) { return P0 + (Q0 - P0) * T + EdgeAt(T) * LengthAt(T) * C; };
    for (int32 K = 0; K < N; ++K)
    {
        const double T0 = double(K) / N;
        const double T1 = double(K + 1) / N;
        const FVector A = PointAt(T0);
        const FVector B = PointAt(T1);
        const FVector X = (B - A).GetSafeNormal();
        if (X.SizeSquared() == 0)
        {
            continue;
        }
        FVector Y = (EdgeAt(T0) + EdgeAt(T1)).GetSafeNormal();
        // Removes the part along the travel so the band's axes are perpendicular. When the edge
        // points along its own travel nothing remains, and the segment is skipped.
        Y = (Y - X * FVector::DotProduct(Y, X)).GetSafeNormal();
        if (Y.SizeSquared() == 0)
        {
            continue;
        }
        FVordelVfxInstance Band;
        Band.Location = (A + B) * 0.5;
        Band.Facing = EVordelVfxFacing::Rotation;
        Band.Rotation = FQuat::MakeFromXY(X, Y);
        Band.Shape = EVordelVfxShape::Line;
        Band.ShapeParam = 0.8f;
        // Slightly longer than the segment, so neighbouring bands overlap and leave no gaps on a
        // curve.
        const double Width = (B - A).Size() * 1.04 + 0.5;
        const double Height = (LengthAt(T0) + LengthAt(T1)) / 2 * (1.1 - Taper);
        Band.StartSize = FVector2D(Width, Height);
        Band.EndSize = FVector2D(Width, 0.45 * Height);
        Band.StartColor = StartColor;
        Band.EndColor = EndColor;
        Band.Lifetime = std::max(Lifetime, 0.03f);
        Band.FadePower = 1.5f;
        // Segments nearer the start edge are older, so the trail fades smoothly between frames.
        Band.Age = static_cast<float>((1 - T1) * LastDeltaSeconds);
        Band.SoftCopy = (SideFactor * 0.65f + 0.35f) * Soft;
        TheField->AddInstance(Band);
    }
}

void UVordelVfxDirector::SetOverlay(AActor* Actor, UMaterialInterface* Material) const
{
    if (!Actor)
    {
        return;
    }
    std::vector<UPrimitiveComponent*> Parts;
    Actor->GetComponents(Parts);
    for (UPrimitiveComponent* Part : Parts)
    {
        // Instanced planes and sprite parts keep their own look. Other parts lose whatever overlay
        // they had, as the old one is not remembered.
        if (!Cast<UInstancedStaticMeshComponent>(Part) && !Cast<UVordelPlayerSprite>(Part) &&
            !VordelVfx::IsOnSprite(Part))
        {
            Part->SetOverlayMaterial(Material);
        }
    }
}

int32 UVordelVfxDirector::CountEffect(FName Effect)
{
    for (auto& [Name, Count] : EffectCounts)
    {
        if (Name == Effect)
        {
            return ++Count;
        }
    }
    EffectCounts.emplace_back(Effect, 1);
    return 1;
}

void UVordelVfxDirector::UncountEffect(FName Effect)
{
    for (auto& [Name, Count] : EffectCounts)
    {
        // The count stops at zero, and a name that was never counted is ignored.
        if (Name == Effect && Count > 0)
        {
            --Count;
        }
    }
}

int32 UVordelVfxDirector::GetEffectCount(FName Effect) const
{
    for (const auto& [Name, Count] : EffectCounts)
    {
        if (Name == Effect)
        {
            return Count;
        }
    }
    return 0;
}

// The reference points into a vector: a later call that adds another boss may move the entries, so
// do not hold it across such a call.
FVordelBossVfxState& UVordelVfxDirector::FindBossState(AVordelBoss* Boss)
{
    for (auto& [Known, State] : BossStates)
    {
        if (Known.Get() == Boss)
        {
            return State;
        }
    }
    BossStates.emplace_back(Boss, FVordelBossVfxState());
    return BossStates.back().second;
}

FVector UVordelVfxDirector::CameraRight() const
{
    return CameraRotation.RotateVector(FVector(0, 1, 0));
}

FVector UVordelVfxDirector::CameraUp() const
{
    return CameraRotation.RotateVector(FVector(0, 0, 1));
}

bool UVordelVfxDirector::IsSideMuted() const
{
    return SideFactor > 0.5f && UVordelVfxConfig::GetTuning(this).SideWebEffects;
}

// Counts before any muting is considered, so an effect whose planes are dropped still shows up in
// the counts.
AVordelVfxField* UVordelVfxDirector::BeginEffect(FName Effect)
{
    AVordelVfxField* TheField = GetField();
    if (TheField)
    {
        CountEffect(Effect);
    }
    return TheField;
}

// Remembers the old flag so that guards can nest: an inner one ending leaves the field muted for
// the outer one. Keep it in a named local, because a temporary would lift the mute at once.
UVordelVfxDirector::FSideMute::FSideMute(UVordelVfxDirector& Director, AVordelVfxField* InField)
    : Field(InField), bWasMuted(InField && InField->bMuted)
{
    if (Field && Director.IsSideMuted())
    {
        Field->bMuted = true;
    }
}

UVordelVfxDirector::FSideMute::~FSideMute()
{
    if (Field)
    {
        Field->bMuted = bWasMuted;
    }
}
