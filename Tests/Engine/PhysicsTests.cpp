// Collision queries against a world of boxes, and character movement on capsule sweeps.
#include "TestSupport.h"

#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Object/ClassRegistration.h"
#include "Physics/PhysicsScene.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test an empty world of its own in which play has begun, with helpers to fill it and
// to query it. Play is ended before the world is freed.
class FBoxWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
        World->DispatchActorsBeginPlay();
    }
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
    }
    // A box of the engine's 100 cm cube, scaled to Size, centred at Location.
    AStaticMeshActor* AddBox(const FVector& Location, const FVector& Size, FName Profile = "BlockAll")
    {
        auto* Box = World->SpawnActor<AStaticMeshActor>(Location);
        Box->GetStaticMeshComponent()->SetStaticMesh(
            LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
        Box->GetStaticMeshComponent()->SetCollisionProfileName(Profile);
        // The scale is the size over the cube's 100 cm: FVector(100, 400, 400) becomes (1, 4, 4).
        Box->SetActorScale3D(Size / 100.0);
        return Box;
    }
    // Sweeps an upright capsule of radius 34 and half height 88, so one that stands on a floor at
    // Z 0 has its centre at Z 88. Expected positions in the tests below are built from these two
    // numbers.
    bool Sweep(FHitResult& Hit, const FVector& Start, const FVector& End,
               ECollisionChannel Channel = ECC_Pawn,
               const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam)
    {
        return World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, Channel,
                                           FCollisionShape::MakeCapsule(34, 88), Params);
    }
    // A surface of run-time triangles, an actor of its own at the origin.
    UDynamicMeshComponent* AddSurface(std::vector<FVector> Vertices, const std::vector<int32>& Indices)
    {
        AActor* Owner = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
        auto* Surface = NewObject<UDynamicMeshComponent>(Owner, nullptr, "Surface");
        Owner->SetRootComponent(Surface);
        Owner->AddInstanceComponent(Surface);
        Surface->RegisterComponent();
        // The profile goes first because it brings collision settings of its own; applied after
        // the lines below, it would undo them. What remains is a surface that blocks ECC_Pawn and
        // ignores the other channels.
        Surface->SetCollisionProfileName("NoCollision");
        Surface->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        Surface->SetCollisionResponseToAllChannels(ECR_Ignore);
        Surface->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
        Surface->SetMesh(std::move(Vertices), Indices);
        return Surface;
    }
    UWorld* World = nullptr;
};

// A ramp rising 200 cm over X 200..750 to a plateau that ends at X 1300, 400 cm wide, both faces of
// each quad, as the claws' shells are built.
std::pair<std::vector<FVector>, std::vector<int32>> RampAndPlateau()
{
    // Points 0 to 3 are the ramp's corners; the plateau uses 1, 4, 5 and 2, so the two share the
    // edge at X 750. A rise of 200 over a run of 550 is a slope of about 20 degrees.
    const std::vector<FVector> Points = {{200, -200, 0},   {750, -200, 200}, {750, 200, 200},
                                         {200, 200, 0},    {1300, -200, 200}, {1300, 200, 200}};
    // Each quad is listed as two triangles and then the same two with their winding reversed: 24
    // indices, 8 triangles.
    return {Points, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2, 1, 4, 5, 1, 5, 2, 1, 5, 4, 1, 2, 5}};
}

TEST_F(FBoxWorldTest, ACapsuleSweepStopsAtTheFirstFaceWithItsNormal)
{
    AStaticMeshActor* Wall = AddBox(FVector(500, 0, 100), FVector(100, 400, 400));
    FHitResult Hit;
    ASSERT_TRUE(Sweep(Hit, FVector(0, 0, 100), FVector(1000, 0, 100)));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.GetActor(), Wall);
    // The wall's near face is at X 450; the capsule's centre stops a radius short of it.
    EXPECT_NEAR(Hit.Location.X, 450 - 34, 0.5);
    // Time is the fraction of the sweep covered before the hit: 416 of 1000 cm, or 0.416.
    EXPECT_NEAR(Hit.Time, (450.0 - 34) / 1000, 1e-3);
    EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-1, 0, 0), 1e-3));
    EXPECT_NEAR(Hit.ImpactPoint.X, 450, 0.5);
}

TEST_F(FBoxWorldTest, AStartInsideABoxIsABlockingHitWithTheWayOut)
{
    // Centred at Z -50 and 100 cm thick, the floor has its top at Z 0. The other floors in these
    // tests that are placed this way have theirs there too.
    AddBox(FVector(0, 0, -50), FVector(1000, 1000, 100));
    FHitResult Hit;
    // Sunk 10 cm into the floor.
    ASSERT_TRUE(Sweep(Hit, FVector(0, 0, 78), FVector(100, 0, 78)));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_TRUE(Hit.bStartPenetrating);
    // A start inside a box does block, yet it does not pass as a valid blocking hit, so callers
    // can tell it from a sweep that ran into something.
    EXPECT_FALSE(Hit.IsValidBlockingHit());
    EXPECT_FLOAT_EQ(Hit.Time, 0.f);
    // The capsule's foot lies at 78 - 88 = -10, so the shortest way out is 10 cm straight up.
    EXPECT_NEAR(Hit.PenetrationDepth, 10, 0.5);
    EXPECT_TRUE(Hit.Normal.Equals(FVector(0, 0, 1), 1e-2));
}

TEST_F(FBoxWorldTest, MovingAlongOrAwayFromATouchedSurfaceIsFree)
{
    AddBox(FVector(0, 0, -50), FVector(1000, 1000, 100));
    FHitResult Hit;
    // With its centre at Z 89 the capsule hangs 1 cm over the floor. Sliding along it and rising
    // from it must report nothing; the third sweep, straight down, shows that the floor is there
    // to be hit.
    EXPECT_FALSE(Sweep(Hit, FVector(0, 0, 89), FVector(300, 0, 89)));
    EXPECT_FALSE(Sweep(Hit, FVector(0, 0, 89), FVector(0, 0, 300)));
    EXPECT_TRUE(Sweep(Hit, FVector(0, 0, 89), FVector(0, 0, 0)));
}

TEST_F(FBoxWorldTest, ResponsesFilterByChannelAndIgnoredActorsAreSkipped)
{
    // This box spans X 250 to 350, in front of the blocking one at 550 to 650, so a sweep that
    // stopped at overlaps would name the wrong actor.
    AStaticMeshActor* Overlapping = AddBox(FVector(300, 0, 100), FVector(100, 400, 400), "OverlapAllDynamic");
    AStaticMeshActor* Blocking = AddBox(FVector(600, 0, 100), FVector(100, 400, 400));
    FHitResult Hit;
    ASSERT_TRUE(Sweep(Hit, FVector(0, 0, 100), FVector(1000, 0, 100)));
    EXPECT_EQ(Hit.GetActor(), Blocking);

    UStaticMeshComponent* Mesh = Blocking->GetStaticMeshComponent();
    Mesh->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
    EXPECT_FALSE(Sweep(Hit, FVector(0, 0, 100), FVector(1000, 0, 100)));
    // Only the response to ECC_Pawn was changed, so the same box still stops a sweep on another
    // channel.
    EXPECT_TRUE(Sweep(Hit, FVector(0, 0, 100), FVector(1000, 0, 100), ECC_Visibility));

    FCollisionQueryParams Params("Test", false, Blocking);
    EXPECT_FALSE(Sweep(Hit, FVector(0, 0, 100), FVector(1000, 0, 100), ECC_Visibility, Params));

    std::vector<FOverlapResult> Overlaps;
    // The sphere sits inside the overlapping box. The query answers false because nothing blocks,
    // yet it still lists the box, so the return value must not be read as whether the list is
    // empty.
    EXPECT_FALSE(World->OverlapMultiByChannel(Overlaps, FVector(300, 0, 100), FQuat::Identity, ECC_Pawn,
                                              FCollisionShape::MakeSphere(20)));
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Overlaps[0].GetActor(), Overlapping);
    EXPECT_FALSE(Overlaps[0].bBlockingHit);
}

TEST_F(FBoxWorldTest, OverlapsByObjectTypeFindEveryListedTypeWhateverItsResponses)
{
    // The boxes span X -50 to 50 and 30 to 130. The query box reaches 20 cm either way from X 40,
    // from 20 to 60, and so touches both: only the object types asked for decide what is found.
    AStaticMeshActor* Static = AddBox(FVector(0, 0, 0), FVector(100, 100, 100));
    AStaticMeshActor* Dynamic = AddBox(FVector(80, 0, 0), FVector(100, 100, 100), "OverlapAllDynamic");
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(Overlaps, FVector(40, 0, 0), FQuat::Identity,
                                    FCollisionObjectQueryParams(ECC_WorldDynamic),
                                    FCollisionShape::MakeBox(FVector(20)));
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Overlaps[0].GetActor(), Dynamic);
    FCollisionObjectQueryParams Both(ECC_WorldDynamic);
    Both.AddObjectTypesToQuery(ECC_WorldStatic);
    EXPECT_TRUE(World->OverlapMultiByObjectType(Overlaps, FVector(40, 0, 0), FQuat::Identity, Both,
                                                FCollisionShape::MakeBox(FVector(20))));
    // Overlaps still held one result when this query began; 2 and not 3 shows that the query
    // replaces the list instead of adding to it.
    EXPECT_EQ(Overlaps.size(), 2u);
    Static->Destroy();
    World->OverlapMultiByObjectType(Overlaps, FVector(40, 0, 0), FQuat::Identity, Both,
                                    FCollisionShape::MakeBox(FVector(20)));
    EXPECT_EQ(Overlaps.size(), 1u);
}

TEST_F(FBoxWorldTest, MovesScalesAndCollisionTogglesReachTheSceneAtOnce)
{
    AStaticMeshActor* Box = AddBox(FVector(500, 0, 100), FVector(100, 400, 400));
    FHitResult Hit;
    FVector Start(0, 0, 100);
    // The box is 100 cm thick along X, so its near face is now at 800 - 50 = 750.
    Box->SetActorLocation(FVector(800, 0, 100));
    ASSERT_TRUE(Sweep(Hit, Start, FVector(1000, 0, 100)));
    EXPECT_NEAR(Hit.Location.X, 750 - 34, 0.5);
    // Three times the cube's 100 cm is 300, which brings the near face to 800 - 150 = 650.
    Box->SetActorScale3D(FVector(3, 4, 4));
    ASSERT_TRUE(Sweep(Hit, Start, FVector(1000, 0, 100)));
    EXPECT_NEAR(Hit.Location.X, 650 - 34, 0.5);
    Box->GetStaticMeshComponent()->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Sweep(Hit, Start, FVector(1000, 0, 100)));
    // Switching collision off takes the body out of the scene altogether, so switching it on again
    // below has to put one back.
    EXPECT_EQ(World->GetPhysicsScene().NumBodies(), 0);
    Box->GetStaticMeshComponent()->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(Sweep(Hit, Start, FVector(1000, 0, 100)));
    EXPECT_TRUE(World->LineTraceSingleByChannel(Hit, Start, FVector(1000, 0, 100), ECC_Visibility));
    // A line has no radius, so it ends on the face itself and not 34 cm short of it.
    EXPECT_NEAR(Hit.Location.X, 650, 0.5);
}

TEST_F(FBoxWorldTest, AStaticMeshThatAsksForComplexCollisionIsMetOnItsTrianglesNotItsBox)
{
    // The same ramp as a mesh asset; its box runs to 200 over the whole ramp.
    auto [Points, Indices] = RampAndPlateau();
    auto* Ramp = NewObject<UStaticMesh>();
    Ramp->SetGeometry(Points, std::vector<FVector>(Points.size(), FVector(0, 0, 1)),
                      std::vector<FVector2D>(Points.size()), {Indices.begin(), Indices.end()});
    // A size of 100 is a scale of 1, so at the origin the ramp's own coordinates are also its
    // world coordinates.
    AStaticMeshActor* Actor = AddBox(FVector::ZeroVector, FVector(100));
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    Mesh->SetStaticMesh(Ramp);
    FHitResult Hit;
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(475, 0, 600), FVector(475, 0, -100), ECC_Pawn));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 200, 0.5);
    // Asked for its triangles, the slope is met where it lies, halfway up at its middle.
    Ramp->bUseComplexAsSimpleCollision = true;
    // Setting the flag on the mesh tells no component about it. Taking the mesh off and putting it
    // back makes the component build its collision again, this time from the triangles.
    Mesh->SetStaticMesh(nullptr);
    Mesh->SetStaticMesh(Ramp);
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(475, 0, 600), FVector(475, 0, -100), ECC_Pawn));
    // X 475 is 275 cm into a ramp 550 cm long, so the surface there is at half of 200.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 100, 0.5);
    // Moving the actor carries the triangles along.
    Actor->SetActorLocation(FVector(0, 0, 50));
    ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(475, 0, 600), FVector(475, 0, -100), ECC_Pawn));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 150, 0.5);
}

TEST_F(FBoxWorldTest, RunTimeTrianglesBlockTheirChannelsAsTheyAreAndAnEmptyMeshNothing)
{
    auto [Points, Indices] = RampAndPlateau();
    UDynamicMeshComponent* Surface = AddSurface(Points, Indices);
    EXPECT_EQ(Surface->GetNumTriangles(), 8);
    FHitResult Hit;
    // Straight down onto the plateau: the capsule's foot stops on its top.
    ASSERT_TRUE(Sweep(Hit, FVector(1000, 0, 600), FVector(1000, 0, 0)));
    EXPECT_NEAR(Hit.Location.Z, 200 + 88, 0.5);
    EXPECT_NEAR(Hit.ImpactNormal.Z, 1.0, 1e-3);
    // Onto the slope: its normal leans back toward the foot of the ramp.
    ASSERT_TRUE(Sweep(Hit, FVector(475, 0, 600), FVector(475, 0, -100)));
    // The slope's normal is (-200, 0, 550) scaled to length 1, about (-0.34, 0, 0.94); the bounds
    // leave room round it.
    EXPECT_LT(Hit.ImpactNormal.X, -0.2);
    EXPECT_GT(Hit.ImpactNormal.Z, 0.8);
    // Other channels pass through; a start through the surface is a hit with the way out.
    EXPECT_FALSE(Sweep(Hit, FVector(1000, 0, 600), FVector(1000, 0, 0), ECC_Visibility));
    // The centre at Z 280 puts the foot at 192, already 8 cm under the plateau's top.
    ASSERT_TRUE(Sweep(Hit, FVector(1000, 0, 200 + 80), FVector(1000, 0, 200 + 60)));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_GT(Hit.Normal.Z, 0.9);
    // A mesh with no triangle left, or none that names its vertices, answers nothing.
    Surface->SetMesh(Points, {0, 1, 9});
    // There are six points, so index 9 names none and the only triangle is dropped.
    EXPECT_EQ(Surface->GetNumTriangles(), 0);
    EXPECT_FALSE(Sweep(Hit, FVector(1000, 0, 600), FVector(1000, 0, 0)));
    Surface->SetMesh(Points, Indices);
    EXPECT_TRUE(Sweep(Hit, FVector(1000, 0, 600), FVector(1000, 0, 0)));
}

// Adds nothing to ACharacter, so the movement tests run on the defaults.
class ATestCharacter : public ACharacter
{
    DECLARE_CLASS(ATestCharacter, ACharacter)
};
IMPLEMENT_CLASS(ATestCharacter)

class FCharacterMovementTest : public FBoxWorldTest
{
protected:
    // The base SetUp has to come first, since it makes the world that the floor and the character
    // are spawned into. The character starts 12 cm clear of the floor and drops onto it.
    void SetUp() override
    {
        FBoxWorldTest::SetUp();
        AddBox(FVector(0, 0, -50), FVector(10000, 10000, 100));
        Character = World->SpawnActor<ATestCharacter>(FVector(0, 0, 100));
        Movement = Character->GetCharacterMovement();
    }
    // Input is given anew before each tick, as movement uses it up every frame. A frame is a
    // sixtieth of a second, so 60 steps are one second; with the default input of zero the
    // character brakes or stands.
    void Step(int32 Frames, const FVector& Input = FVector::ZeroVector)
    {
        for (int32 I = 0; I < Frames; ++I)
        {
            Character->AddMovementInput(Input);
            World->Tick(1.f / 60.f);
        }
    }
    ATestCharacter* Character = nullptr;
    UCharacterMovementComponent* Movement = nullptr;
};

TEST_F(FCharacterMovementTest, ItSettlesOnTheFloorWalksToMaxSpeedAndBrakesToAStop)
{
    Step(2);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    // At rest the capsule floats a little over the floor: its centre is at the half height of 88
    // plus about 2.15 cm.
    EXPECT_NEAR(Character->GetActorLocation().Z, 88 + 2.15, 0.3);
    Step(60, FVector(1, 0, 0));
    EXPECT_NEAR(Movement->Velocity.X, Movement->MaxWalkSpeed, 1.0);
    Step(60);
    EXPECT_TRUE(Movement->Velocity.IsNearlyZero());
    EXPECT_NEAR(Character->GetActorLocation().Z, 88 + 2.15, 0.3);
}

TEST_F(FCharacterMovementTest, WallsStopItAndItSlidesAlongThem)
{
    AddBox(FVector(300, 0, 200), FVector(100, 2000, 400));
    Step(2);
    Step(90, FVector(1, 1, 0).GetSafeNormal());
    const FVector At = Character->GetActorLocation();
    // The wall's near face is at X 250, and the diagonal input keeps pressing the character
    // against it, so X holds at 216 while the Y part of the input stays free.
    EXPECT_NEAR(At.X, 250 - 34, 1.0);
    EXPECT_GT(At.Y, 200);
}

TEST_F(FCharacterMovementTest, StepsUpLowLedgesButNotHighOnes)
{
    // The low ledge is 30 cm high and begins at X 150; the high one is 100 cm and its near face is
    // at X -150. The character starts between them.
    AddBox(FVector(650, 0, 15), FVector(1000, 400, 30));
    AddBox(FVector(-200, 0, 50), FVector(100, 400, 100));
    Step(2);
    Step(40, FVector(1, 0, 0));
    EXPECT_GT(Character->GetActorLocation().Z, 88 + 30);
    Character->SetActorLocation(FVector(0, 0, 91));
    // The speed left from the first walk is cleared so that it does not carry over into the walk
    // the other way.
    Movement->Velocity = FVector::ZeroVector;
    Step(40, FVector(-1, 0, 0));
    EXPECT_NEAR(Character->GetActorLocation().X, -150 + 34, 1.0);
    EXPECT_NEAR(Character->GetActorLocation().Z, 88 + 2.15, 0.5);
}

TEST_F(FCharacterMovementTest, JumpsFallUnderGravityAndLandWithThePlaneConstraintHeld)
{
    Step(2);
    Movement->SetPlaneConstraintNormal(FVector(0, 1, 0));
    // The plane passes through where the character stands, so the constraint holds Y at its
    // present value of 0.
    Movement->SetPlaneConstraintOrigin(Character->GetActorLocation());
    Movement->SetPlaneConstraintEnabled(true);
    Character->Jump();
    // Asked before any tick: the jump must put the character into falling at once.
    EXPECT_TRUE(Movement->IsFalling());
    double Peak = 0;
    for (int32 I = 0; I < 120; ++I)
    {
        // Most of this input pushes along Y, against the constraint, while the rest moves the
        // character along X.
        Step(1, FVector(0.6, 0.8, 0));
        Peak = FMath::Max(Peak, Character->GetActorLocation().Z);
    }
    // v² / 2g with the defaults: 420² / 1960 = 90 cm.
    EXPECT_NEAR(Peak - 90.15, 90, 4);
    // Up and down again takes 2 * 420 / 980, about 0.86 seconds or 52 frames, well within the 120.
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_NEAR(Character->GetActorLocation().Y, 0, 1e-6);
    EXPECT_GT(Character->GetActorLocation().X, 10);

    Character->LaunchCharacter(FVector(0, 0, 500), false, true);
    Step(1);
    EXPECT_TRUE(Movement->IsFalling());
    // One frame of gravity takes about 16 cm/s off the launch speed of 500.
    EXPECT_GT(Movement->Velocity.Z, 400);
}
TEST_F(FCharacterMovementTest, ItRidesAFloorThatMovesAndTurnsAndKeepsItsSpeedWhenItJumpsOff)
{
    AStaticMeshActor* Raft = AddBox(FVector(0, 0, 25), FVector(600, 600, 50));
    Raft->GetRootComponent()->SetMobility(EComponentMobility::Movable);
    // Placed 100 cm off the raft's centre, so that turning the raft moves the character sideways
    // as well as round.
    Character->SetActorLocation(FVector(100, 0, 150));
    Step(10);
    ASSERT_TRUE(Movement->IsMovingOnGround());
    EXPECT_EQ(Movement->GetMovementBase(), Raft->GetStaticMeshComponent());
    const FVector Before = Character->GetActorLocation();
    const double YawBefore = Character->GetActorRotation().Yaw;
    // The raft slides 5 cm along Y and turns 0.5 degrees about its centre every frame.
    for (int32 I = 1; I <= 60; ++I)
    {
        // The raft is set before the tick, so the character's movement sees each step in the frame
        // it is made. The poses are absolute, which keeps rounding from adding up over 60 frames.
        Raft->SetActorLocationAndRotation(FVector(0, 5.0 * I, 25), FRotator(0, 0.5 * I, 0));
        Step(1);
    }
    Step(1);
    // The raft's centre ends at Y 300, and the offset (100, 0) turned by 30 degrees is (86.6, 50),
    // so the character should be near (86.6, 350).
    const FVector Expected = FVector(0, 300, 0) + FRotator(0, 30, 0).RotateVector(FVector(100, 0, 0));
    EXPECT_NEAR(Character->GetActorLocation().X, Expected.X, 0.5);
    EXPECT_NEAR(Character->GetActorLocation().Y, Expected.Y, 0.5);
    EXPECT_NEAR(Character->GetActorLocation().Z, Before.Z, 0.5);
    // Normalizing keeps the difference right should the yaw have wrapped round on the way.
    EXPECT_NEAR(FRotator::NormalizeAxis(Character->GetActorRotation().Yaw - YawBefore), 30, 0.5);

    // A wall that is not part of the raft stops the ride.
    AddBox(FVector(0, 420, 200), FVector(600, 40, 300));
    // The raft goes on to Y 600 and would bring the character to about 650. The wall's near face
    // at Y 400 has to hold it at 400 - 34 = 366.
    for (int32 I = 61; I <= 120; ++I)
    {
        Raft->SetActorLocation(FVector(0, 5.0 * I, 25));
        Step(1);
    }
    EXPECT_LT(Character->GetActorLocation().Y, 400 - 34 + 0.5);

    // Jumping off a raft that slides at 300 cm/s keeps that speed in the air.
    AStaticMeshActor* Second = AddBox(FVector(0, -1000, 25), FVector(600, 600, 50));
    Character->SetActorLocation(FVector(0, -1000, 150));
    Step(10);
    for (int32 I = 1; I <= 10; ++I)
    {
        // 5 cm in each sixtieth of a second is the 300 cm/s expected below. No input is given, so
        // the raft is the only source of that speed.
        Second->SetActorLocation(FVector(0, -1000 + 5.0 * I, 25));
        Step(1);
    }
    Character->Jump();
    Step(1);
    ASSERT_TRUE(Movement->IsFalling());
    EXPECT_EQ(Movement->GetMovementBase(), nullptr);
    EXPECT_NEAR(Movement->Velocity.Y, 300, 1.0);
}
} // namespace

TEST_F(FCharacterMovementTest, ItWalksUpRunTimeTrianglesRestsOnThemAndFallsOffTheirEdge)
{
    auto [Points, Indices] = RampAndPlateau();
    AddSurface(Points, Indices);
    Step(2);
    // Up the ramp, whose 20 degrees the walk takes, onto the plateau.
    Step(150, FVector(1, 0, 0));
    // Beyond X 750 the ramp has ended, so the height checked next is the plateau's.
    ASSERT_GT(Character->GetActorLocation().X, 800);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_NEAR(Character->GetActorLocation().Z, 200 + 88 + 2.15, 1.0);
    // Standing still for half a second must not let the character sink through the triangles.
    Step(30);
    EXPECT_NEAR(Character->GetActorLocation().Z, 200 + 88 + 2.15, 1.0);
    // On past its far edge, down to the floor.
    Step(150, FVector(1, 0, 0));
    // A radius beyond the edge at X 1300, no part of the capsule is over the plateau any more.
    EXPECT_GT(Character->GetActorLocation().X, 1300 + 34);
    // A fall of 200 cm takes about 0.64 seconds, some 38 frames, so 60 are enough to land and
    // settle.
    Step(60);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_NEAR(Character->GetActorLocation().Z, 88 + 2.15, 0.5);
}
