/*
 * Builds a forest round a dream level and runs the moment its flat side view opens into depth.
 * Tick waits for the dream scene's level, then builds once: planning functions turn solid cells
 * into plain lists of plants, walkway pieces and ring cards, and the Build methods spawn actors
 * from them. After that Tick turns the flat-view alpha into one light value that drives lamps,
 * plant growth and the far wood, and switches walkway collision with the view. The walkway stays
 * hidden and inert until OpenThirdDimension is called.
 */
#include "Scenes/Dream/VordelDreamJungle.h"

#include "Audio/VordelDialogue.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropWater.h"

#include <cmath>
#include <string>

IMPLEMENT_CLASS(AVordelDreamJungle)

namespace
{
// The room's cells are 64 cm whatever the level's tile says: the forest is sized for that grid.
constexpr float Cell = 64.f;
// Caps the counting of open cells at 24, or 1536 cm. Columns with more headroom than this all
// count as equal, and a run that stops at the cap has not necessarily met anything solid.
constexpr int32 MaxRun = 24;
// The far wood's ring: its cards, and the panorama's reach over and under the path and its length
// round the ring at its painted size (1024 pixels of 25 cm).
constexpr int32 FarCards = 24;
constexpr float FarTopRise = 6000.f;
constexpr float FarBottomDrop = 4000.f;
constexpr double FarPictureLength = 1024.0 * 25.0;
const char* const FarMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Far.M_Dream_Far";
const char* const FarPicturePath = "/Game/UI/Dream/jungle_far";
const FLinearColor Black(0, 0, 0, 1);

FLinearColor FromSRGB(float R, float G, float B)
{
    auto Byte = [](float V) { return static_cast<uint8>(std::lround(FMath::Clamp(V, 0.f, 1.f) * 255.f)); };
    return FLinearColor::FromSRGBColor(FColor(Byte(R), Byte(G), Byte(B), 255));
}

// Only for use from a constructor, since CreateDefaultSubobject works nowhere else. The lamp
// starts at zero intensity and stays dark until Tick or ApplyLight raises it.
UDirectionalLightComponent* MakeLight(AActor* Owner, const char* Name, USceneComponent* Root,
                                      const FRotator& Rotation, const FLinearColor& Color)
{
    auto* Light = Owner->CreateDefaultSubobject<UDirectionalLightComponent>(Name);
    Light->SetupAttachment(Root);
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetRelativeRotation(Rotation);
    Light->SetIntensity(0.f);
    Light->SetCastShadows(false);
    Light->SetAtmosphereSunLight(false);
    // Only the second lighting channel is on, so these lamps reach just the parts that opt into it
    // and leave everything on the default channel as it was.
    Light->SetLightingChannels(false, true, false);
    Light->SetLightColor(Color);
    return Light;
}

// Rows count downwards, so Row - 1 is the cell above. A surface is a solid cell with open space
// directly over it.
bool IsSurface(const FVordelDreamLevel& Level, int32 Column, int32 Row)
{
    return Level.IsSolidAt(Column, Row) && !Level.IsSolidAt(Column, Row - 1);
}

// The lists hold weak pointers, so pieces destroyed in the meantime are skipped.
template <class T> void SetHidden(const std::vector<TWeakObjectPtr<T>>& Actors, bool bHidden)
{
    for (const auto& Weak : Actors)
    {
        if (T* Actor = Weak.Get())
        {
            Actor->SetActorHiddenInGame(bHidden);
        }
    }
}
} // namespace

namespace VordelDreamJungle
{
// Pseudo-random but repeatable: the fraction left from a scaled sine, at least 0 and below 1. The
// same input gives the same value, so a level grows the same forest on each build.
float Hash(float V)
{
    const float X = std::fabs(std::sin(V) * 43758.547f);
    return X - std::floor(X);
}

// The starting cell itself is not tested. From row 10 with a solid cell at row 4 the answer is 5,
// for rows 9 to 5. The top of the map ends the run as a solid cell does.
int32 OpenRunAbove(const FVordelDreamLevel& Level, int32 Column, int32 Row)
{
    int32 Run = 0;
    for (int32 R = Row - 1; R >= 0 && Run < MaxRun && !Level.IsSolidAt(Column, R); --R)
    {
        ++Run;
    }
    return Run;
}

// Mirror of OpenRunAbove, going down the rows; the bottom of the map ends the run too.
int32 OpenRunBelow(const FVordelDreamLevel& Level, int32 Column, int32 Row)
{
    int32 Run = 0;
    for (int32 R = Row + 1; R < Level.MapHeight && Run < MaxRun && !Level.IsSolidAt(Column, R); ++R)
    {
        ++Run;
    }
    return Run;
}

// Takes the surface with the most headroom as the column's path. Returns -1, with a run of 0, when
// the column has no surface between row 2 and the second-last row, so callers must test for a
// negative row before using it.
int32 FindPathRow(const FVordelDreamLevel& Level, int32 Column, int32* OutRun)
{
    int32 Best = -1;
    int32 BestRun = -1;
    for (int32 Row = 2; Row <= Level.MapHeight - 2; ++Row)
    {
        if (!IsSurface(Level, Column, Row))
        {
            continue;
        }
        const int32 Run = OpenRunAbove(Level, Column, Row);
        // Strictly greater, so of two surfaces with equal headroom the upper one, met first, is
        // kept.
        if (Run > BestRun)
        {
            Best = Row;
            BestRun = Run;
        }
    }
    if (OutRun)
    {
        *OutRun = Best < 0 ? 0 : BestRun;
    }
    return Best;
}

namespace
{
using EKind = FVordelJunglePlant::EKind;

// Plants what belongs to one solid cell: bushes, toadstools and perhaps a trunk on its top, and
// perhaps a vine under it. A cell that is open both above and below can get both. Camera-side
// pieces have larger Y than the path, those behind it smaller.
void PlanCell(const FVordelDreamLevel& Level, const FVector& O, int32 C, int32 R,
              FVordelJungleForestPlan& Plan)
{
    // The seed depends only on column and row, and T, W and U are three draws from it. They are
    // reused for several choices below, so the choices are linked: changing one threshold can
    // shift what appears together.
    const float S = 78.233f * R + 12.9898f * C;
    const float T = Hash(S + 1), W = Hash(S + 2), U = Hash(S + 3);
    // X is the middle of the cell and Z its top face. Column 10 and row 5 give 672 cm to the right
    // of the origin and 320 cm below it.
    const float X = static_cast<float>(O.X) + Cell * C + 32.f;
    const float Z = static_cast<float>(O.Z) - Cell * R;
    const float OY = static_cast<float>(O.Y);
    if (IsSurface(Level, C, R))
    {
        const int32 Up = OpenRunAbove(Level, C, R);
        // The cell that ended the run upwards. With R 10 and Up 5 it is row 4. It is -1 when the
        // run reached the top of the map, and may itself be open when the run stopped at the cap,
        // hence both tests for a ceiling.
        const int32 Above = R - Up - 1;
        const bool bCeiling = Above >= 0 && Level.IsSolidAt(C, Above);
        // Ground plants need three open cells, 192 cm, over the surface.
        if (Up >= 3)
        {
            // T splits the cells: below 0.5 a bush behind the path, from 0.5 to 0.6 a smaller one
            // in front, and above that none.
            if (T < 0.5f)
            {
                Plan.Plants.push_back(
                    {EKind::BushBehind, FVector(X, OY - 125 - 55 * W, Z), 0.9f + 0.8f * U, 360 * W});
                ++Plan.Bushes;
            }
            else if (T < 0.6f)
            {
                Plan.Plants.push_back(
                    {EKind::BushFront, FVector(X, OY + 150 + 30 * W, Z), 0.6f + 0.35f * U, 360 * U});
                ++Plan.Bushes;
            }
            if (W < 0.34f)
            {
                // The toadstools go on the same side as the cell's bush but nearer the path: 70 to
                // 110 cm out, where bushes start at 125 cm behind and 150 cm in front.
                const float Y = T >= 0.5f ? OY + 70 + 40 * U : OY - 70 - 40 * U;
                Plan.Plants.push_back(
                    {EKind::Toadstools, FVector(X + 40 * (U - 0.5f), Y, Z), 0.36f + 0.3f * T, 360 * T});
                ++Plan.Toadstools;
            }
        }
        // A trunk needs a ceiling to run into, 5 to 16 open cells, and one column in six: 2, 8, 14
        // and so on.
        if (bCeiling && Up >= 5 && Up <= 16 && C % 6 == 2)
        {
            FVordelJunglePlant Trunk{EKind::Trunk, FVector(X, OY - 172, Z), 1.f, 360 * W};
            Trunk.Diameter = 44 + 30 * T;
            // The extra 12 cm push the top into the ceiling so that no gap shows; five open cells
            // give 332 cm.
            Trunk.Height = Cell * Up + 12;
            Plan.Plants.push_back(Trunk);
            ++Plan.Trunks;
        }
    }
    // Vines hang from the underside of a cell. Reading R + 1 stays inside the map because the
    // caller stops at the second-last row.
    if (!Level.IsSolidAt(C, R + 1) && T < 0.4f)
    {
        const int32 Down = OpenRunBelow(Level, C, R);
        if (Down >= 4)
        {
            const bool bFront = W >= 0.62f;
            const float Cap = bFront ? 110 + 150 * U : 150 + 330 * U;
            FVordelJunglePlant Vine{
                EKind::Vine, FVector(X, bFront ? OY + 135 + 40 * U : OY - 95 - 80 * U, O.Z - Cell * (R + 1)),
                1.f, 360 * U};
            // Leaves 190 cm free above the ground and keeps to the cap, but is never shorter than
            // 110 cm. Six open cells allow 194 cm at most; four would allow only 66, so the vine
            // is raised to 110 and 146 cm stay free.
            Vine.Height = FMath::Max(110.f, FMath::Min(Cell * Down - 190, Cap));
            Vine.Sway = 2.4f + 1.6f * W;
            Plan.Plants.push_back(Vine);
            ++Plan.Vines;
        }
    }
}
} // namespace

// Works out the whole forest without spawning anything. The columns are first clamped inside the
// map's two border columns; a range that ends up reversed gives no plants, and a map of three rows
// or fewer returns an empty plan.
FVordelJungleForestPlan PlanForest(const FVordelDreamLevel& Level, const FVector& O, int32 FirstColumn,
                                   int32 LastColumn, int32 TrickFirstColumn, int32 TrickLastColumn)
{
    FVordelJungleForestPlan Plan;
    Plan.FirstColumn = FMath::Max(FirstColumn, 1);
    Plan.LastColumn = FMath::Min(LastColumn, Level.MapWidth - 2);
    if (Level.MapHeight <= 3)
    {
        return Plan;
    }
    for (int32 C = Plan.FirstColumn; C <= Plan.LastColumn; ++C)
    {
        for (int32 R = 2; R <= Level.MapHeight - 2; ++R)
        {
            if (Level.IsSolidAt(C, R))
            {
                PlanCell(Level, O, C, R, Plan);
            }
        }
    }
    // The wood beyond the path: tall trunks far out on the camera's side, crowns except round the trick.
    for (int32 C = Plan.FirstColumn; C <= Plan.LastColumn; C += 3)
    {
        // Each far trunk is set by its own column's path, so the wood follows the ground up and
        // down. Columns without a path get none.
        const int32 Row = FindPathRow(Level, C);
        if (Row < 0)
        {
            continue;
        }
        const float Oo = Hash(12.9898f * C + 558.631f);
        const float V = Hash(12.9898f * C + 559.631f);
        // Stands 430 to 810 cm out, shifted up to 64 cm along the path so the spacing of three
        // columns does not look regular, with its foot 384 cm below the path.
        FVordelJunglePlant Trunk{
            EKind::FarTrunk,
            FVector(O.X + Cell * C + 32 + 128 * (V - 0.5f), O.Y + 430 + 380 * Oo, O.Z - Cell * Row - 384),
            1.f, 360 * Oo};
        Trunk.Diameter = 70 + 60 * V;
        // Of this, 384 cm make up for the lowered foot, so a trunk rises 2000 to 2500 cm above the
        // path.
        Trunk.Height = 2384 + 500 * Oo;
        Plan.Plants.push_back(Trunk);
        ++Plan.FarTrunks;
        // No crown within three columns of the trick, which keeps leaves from covering the
        // walkway. Elsewhere about half the trunks get one; with V below 0.5 its location lies 430
        // to 690 cm above the path.
        if (V < 0.5f && (C < TrickFirstColumn - 3 || C > TrickLastColumn + 3))
        {
            FVordelJunglePlant Crown{EKind::Crown,
                                     Trunk.Location + FVector(200 * (Oo - 0.5f), 0, 814 + 520 * V)};
            Crown.Size = FVector(380 + 200 * Oo, 320, 300 + 160 * V);
            Plan.Plants.push_back(Crown);
        }
    }
    return Plan;
}

// Measures out the two ladder trees, the platforms between them and the landing, again without
// spawning. A caller must check bPossible first: when it is false the other results were not
// worked out.
FVordelJungleTrickPlan PlanTrick(const FVordelDreamLevel& Level, const FVector& O, int32 TrickFirstColumn,
                                 int32 TrickLastColumn, int32 TrickRiseTiles, int32 TrickPadCount)
{
    FVordelJungleTrickPlan Plan;
    int32 RunA = 0;
    int32 RunB = 0;
    const int32 RowA = FindPathRow(Level, TrickFirstColumn, &RunA);
    const int32 RowB = FindPathRow(Level, TrickLastColumn, &RunB);
    // Both trees must stand on the same path row, with room for the rise and four more cells
    // above. A rise of 5 tiles therefore needs 9 open cells at both ends. Only the two end columns
    // are checked, not those between.
    if (RowA < 0 || RowB != RowA || TrickPadCount < 2 || TrickLastColumn <= TrickFirstColumn ||
        FMath::Min(RunA, RunB) < TrickRiseTiles + 4)
    {
        return Plan;
    }
    Plan.bPossible = true;
    Plan.PathRow = RowA;
    Plan.PathZ = static_cast<float>(O.Z) - Cell * RowA;
    Plan.Rise = Cell * TrickRiseTiles;
    Plan.WalkwayZ = Plan.PathZ + Plan.Rise;
    // Column middles in units of 16 to a tile; multiplying by 4 below brings them to centimetres.
    // Column 10 gives 168, hence 672 cm, the same middle PlanCell uses.
    const float XA = 16.f * TrickFirstColumn + 8;
    const float XB = 16.f * TrickLastColumn + 8;
    Plan.TreeX[0] = static_cast<float>(O.X) + 4 * XA;
    Plan.TreeX[1] = static_cast<float>(O.X) + 4 * XB;
    // The row whose top face is level with the walkway. Hang counts the open cells above it, and
    // gives 0 when there is no row above.
    const int32 WalkwayRow = RowA - TrickRiseTiles;
    // The hang of a platform's climbing vines: the open cells above the walkway in that column.
    auto Hang = [&](int32 Column)
    { return WalkwayRow - 1 < 0 ? 0.f : Cell * OpenRunAbove(Level, Column, WalkwayRow); };
    const int32 N = TrickPadCount;
    // N platforms divide the distance between the tree middles into N + 1 steps. Trees on columns
    // 10 and 30 with four platforms give steps of 256 cm and platforms 230 cm long, with 26 cm of
    // air between neighbours.
    const float Spacing = (Plan.TreeX[1] - Plan.TreeX[0]) / (N + 1);
    Plan.PadLength = Spacing - 26;
    for (int32 I = 1; I <= N; ++I)
    {
        // Platforms alternate between 110 cm in front and 105 cm behind the middle line. From the
        // side they read as one row; in depth they form a zigzag that has to be jumped.
        Plan.PadCenters.emplace_back(Plan.TreeX[0] + I * Spacing, I % 2 == 1 ? 110 : -105, Plan.WalkwayZ);
        // The map column under the platform's middle. For columns 10 and 30 with four platforms,
        // the first lies at (168 + 64) / 16 = 14.5, which is column 14.
        const int32 Under = static_cast<int32>(std::floor((XA + I * (XB - XA) / (N + 1)) / 16));
        Plan.PadHangs.push_back(Hang(Under));
    }
    Plan.EndWallX = static_cast<float>(O.X) + Cell * (Level.MapWidth - 1);
    const float B = Plan.TreeX[1] + Plan.TreeRadius + 8;
    // The landing fills the space from 8 cm past the second stem to the end wall, and is dropped
    // when 150 cm or less remain. Without it BuildTrick makes no exit door either.
    if (Plan.EndWallX - B > 150)
    {
        Plan.bHasLanding = true;
        Plan.LandingHalfLength = (Plan.EndWallX - B) / 2;
        Plan.LandingCenter = FVector(B + Plan.LandingHalfLength, 0, Plan.WalkwayZ);
        Plan.LandingHang = Hang(FMath::Min(TrickLastColumn + 2, Level.MapWidth - 2));
    }
    // Seen from the side the row's pieces stand at different depths with gaps between them; the leaves
    // close the gaps, each platform's reaching a little into the stem or platform beside it.
    constexpr float Tuck = 12.f;
    // Before and After are the facing edges of the neighbours: a stem at either end of the row,
    // otherwise the next platform. Between platforms 26 cm apart the leaves reach 26 + 12 = 38 cm
    // past each edge.
    for (int32 I = 0; I < N; ++I)
    {
        const float Start = static_cast<float>(Plan.PadCenters[I].X) - Plan.PadLength / 2;
        const float End = Start + Plan.PadLength;
        const float Before = I == 0 ? Plan.TreeX[0] + Plan.TreeRadius
                                    : static_cast<float>(Plan.PadCenters[I - 1].X) + Plan.PadLength / 2;
        const float After = I == N - 1 ? Plan.TreeX[1] - Plan.TreeRadius
                                       : static_cast<float>(Plan.PadCenters[I + 1].X) - Plan.PadLength / 2;
        // The minimum and maximum keep the leaves at least as long as the platform when a
        // neighbour already overlaps it.
        Plan.PadCovers.emplace_back(FMath::Min(Start, Before - Tuck), FMath::Max(End, After + Tuck));
    }
    if (Plan.bHasLanding)
    {
        Plan.LandingCover = FVector2D(FMath::Min(B, Plan.TreeX[1] + Plan.TreeRadius - Tuck), Plan.EndWallX);
    }
    return Plan;
}
// Lays out an ellipse of upright cards round the forest and decides which part of the panorama
// each one shows. A column range that lies outside the map returns no cards, which BuildFarWood
// takes as nothing to build.
FVordelJungleFarPlan PlanFarWood(const FVordelDreamLevel& Level, const FVector& O, int32 FirstColumn,
                                 int32 LastColumn)
{
    FVordelJungleFarPlan Plan;
    const int32 C0 = FMath::Max(FirstColumn, 1);
    const int32 C1 = FMath::Min(LastColumn, Level.MapWidth - 2);
    if (C1 < C0)
    {
        return Plan;
    }
    double Sum = 0.0;
    int32 Paths = 0;
    for (int32 C = C0; C <= C1; ++C)
    {
        const int32 Row = FindPathRow(Level, C);
        if (Row >= 0)
        {
            Sum += Row;
            ++Paths;
        }
    }
    // One ground height serves the whole ring: the mean path row over the columns that have a
    // path, or the middle of the map if none has.
    const double Row = Paths > 0 ? Sum / Paths : Level.MapHeight / 2.0;
    Plan.GroundZ = static_cast<float>(O.Z - Cell * Row);
    Plan.TopZ = Plan.GroundZ + FarTopRise;
    Plan.BottomZ = Plan.GroundZ - FarBottomDrop;
    // Far out, so that its painted pixels are no coarser than the near wood's and it reads as distance:
    // 60 m past the forest's ends and 80 m to either side of the path.
    Plan.RadiusX = Cell * (C1 - C0 + 1) / 2 + 6000.f;
    Plan.RadiusY = 8000.f;
    // The wood shows from 15 m before the forest to 15 m after it. The ring's ends lie 60 m out,
    // so the player is still 45 m from the end of the ring when it is switched off.
    Plan.ShowFromX = static_cast<float>(O.X + Cell * C0) - 1500.f;
    Plan.ShowToX = static_cast<float>(O.X + Cell * (C1 + 1)) + 1500.f;
    // The extra 1 counts the last column's full width, so the centre falls halfway between the
    // forest's outer edges.
    Plan.Center = FVector(O.X + Cell * (C0 + C1 + 1) / 2.0, O.Y, Plan.GroundZ);
    std::vector<FVector2D> Rim;
    for (int32 K = 0; K <= FarCards; ++K)
    {
        const double A = 2.0 * UE_PI * K / FarCards;
        Rim.emplace_back(Plan.Center.X + Plan.RadiusX * std::cos(A),
                         Plan.Center.Y + Plan.RadiusY * std::sin(A));
    }
    // Cosine and sine of a full turn do not come back to exactly the first point, so it is copied
    // to close the ring without a crack.
    Rim.back() = Rim.front();
    double Perimeter = 0.0;
    std::vector<double> Along{0.0};
    for (int32 K = 0; K < FarCards; ++K)
    {
        // Distance is summed along the cards because equal angles on an ellipse give cards of
        // unequal length. Sharing the picture out by angle would stretch it on the long ones.
        Perimeter += (Rim[K + 1] - Rim[K]).Size();
        Along.push_back(Perimeter);
    }
    // The panorama repeats a whole number of times round the ring, near its painted pixel size.
    const double Repeats = FMath::Max(1.0, std::round(Perimeter / FarPictureLength));
    for (int32 K = 0; K < FarCards; ++K)
    {
        // Each card ends at the picture position where the next begins, and the last ends on a
        // whole number, so the seam matches. A ring of 48000 cm against a picture of 25600 gives
        // 1.875, rounded to 2 repeats.
        Plan.Cards.push_back({Rim[K], Rim[K + 1], static_cast<float>(Repeats * Along[K] / Perimeter),
                              static_cast<float>(Repeats * Along[K + 1] / Perimeter)});
    }
    return Plan;
}
} // namespace VordelDreamJungle

AVordelDreamJungle::AVordelDreamJungle()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    const FLinearColor Leaf = FromSRGB(0.86f, 1.f, 0.78f);
    // Key and Back point in opposite directions, 180 degrees apart in yaw, so trunks are lit on
    // both sides as the view turns. SideFill shines from the camera's side across the path.
    Key = MakeLight(this, "Key", Root.Get(), FRotator(-42, -22, 0), Leaf);
    Back = MakeLight(this, "Back", Root.Get(), FRotator(-36, 158, 0), Leaf);
    SideFill = MakeLight(this, "SideFill", Root.Get(), FRotator(-24, -90, 0), FromSRGB(1.f, 0.97f, 0.86f));
    PrimaryActorTick.bCanEverTick = true;
    // Runs after physics so that the walkway and the log messages work from where the player ended
    // up this frame.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

// Nothing below the build step runs until the level is loaded; the search for the scene is simply
// repeated on the next tick.
void AVordelDreamJungle::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bBuilt)
    {
        TActorIterator<AVordelDreamScene> It(GetWorld());
        AVordelDreamScene* Scene = It ? *It : nullptr;
        if (!Scene || !Scene->IsLevelLoaded())
        {
            return;
        }
        BuildFrom(Scene->GetLevel(), AVordelDreamScene::GetOrigin());
    }
    // 0 in the full side view and 1 in the full 3D view.
    const float A = 1.f - AVordelPlayerCharacter::GetFlatViewAlpha(this);
    // Smoothstep, so the light eases in and out: A of 0.25 gives about 0.16 and 0.5 gives 0.5. The
    // ends are pinned in case A leaves the range.
    const float L = A < 0 ? 0.f : (A >= 1 ? 1.f : A * A * (3 - 2 * A));
    if (ACharacter* Player = UGameplayStatics::GetPlayerCharacter(this, 0))
    {
        UpdateWalkway(Player, AVordelPlayerCharacter::GetFlatViewAlpha(this) > 0.5f);
        if (bThirdDimensionOpen)
        {
            SayClimbPlaces(*Player);
        }
    }
    const float D = Clearing - ClearingTarget;
    // Within 0.0001 of the target the value snaps onto it, so rounding cannot keep it moving for
    // ever.
    if (D * D < 1e-8f)
    {
        Clearing = ClearingTarget;
    }
    else
    {
        // A full change from 0 to 1 takes 0.7 s. Clamping the difference to one step prevents
        // overshooting the target, even after a long frame.
        const float Step = DeltaSeconds / 0.7f;
        Clearing -= FMath::Clamp(D, -Step, Step);
    }
    // Rescaling the whole forest is costly, so it happens only when the light or the clearing
    // moves. D was measured before the step, so the step that reaches the target is still applied.
    if (std::fabs(L - LastLight) > 0.002f || std::fabs(D) > 0.0005f)
    {
        LastLight = L;
        ApplyLight();
        Key->SetIntensity(L * KeyLux);
        Back->SetIntensity(L * BackLux);
        GrowForest(L);
    }
    // Called on each tick, outside the test above, because the far wood also depends on where the
    // player stands and not just on the light.
    ShowFarWood(L);
}

// Spawns the planned ring as a single actor with one plane per card, plus a lid and a floor. If
// the material or picture is missing it warns and leaves FarWood unset, and ShowFarWood then does
// nothing.
void AVordelDreamJungle::BuildFarWood(const FVordelDreamLevel& Level, const FVector& Origin)
{
    FarPlan = VordelDreamJungle::PlanFarWood(Level, Origin, FirstColumn, LastColumn);
    UWorld* World = GetWorld();
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, FarMaterialPath);
    UTexture2D* Picture = LoadObject<UTexture2D>(nullptr, FarPicturePath);
    if (FarPlan.Cards.empty() || !World || !Base || !Picture)
    {
        if (!FarPlan.Cards.empty())
        {
            UE_LOG(LogVordel, Warning,
                   "Dream jungle: no far wood (%s missing); past the trees the 3D view stays dark",
                   Base ? FarPicturePath : FarMaterialPath);
        }
        return;
    }
    // Nearest filtering keeps the painted pixels hard-edged. The setting belongs to the loaded
    // texture itself, and UpdateResource is what carries the change to the renderer.
    if (Picture->Filter != TF_Nearest)
    {
        Picture->Filter = TF_Nearest;
        Picture->UpdateResource();
    }
    auto* Wood = World->SpawnActor<AVordelPropActor>(FarPlan.Center, FRotator::ZeroRotator);
    if (!Wood)
    {
        return;
    }
    const FVector C = FarPlan.Center;
    const float Height = FarPlan.TopZ - FarPlan.BottomZ;
    const float MidZ = (FarPlan.TopZ + FarPlan.BottomZ) / 2;
    // Parts are placed relative to the actor at the ring's centre, so world positions have C taken
    // off. Each card gets its own material instance, because its line and picture span differ from
    // its neighbours'.
    auto AddCard = [&](const FVector& At, const FRotator& Rotation, const FVector2D& Size,
                       const FVector2D& From, const FVector2D& To, float U0, float U1)
    {
        UStaticMeshComponent* Card = Wood->AddShape(EVordelPropShape::Plane, At - C, Rotation,
                                                    FVector(Size.X, Size.Y, 100), Black, false);
        UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, Wood);
        if (!Card || !Material)
        {
            return;
        }
        Material->SetTextureParameterValue("Tex", Picture);
        // One vector carries the card's two ends as X, Y, X, Y in world centimetres; Span below
        // packs the picture's start and end with the top and bottom heights.
        Material->SetVectorParameterValue("CardLine",
                                          FLinearColor(static_cast<float>(From.X), static_cast<float>(From.Y),
                                                       static_cast<float>(To.X), static_cast<float>(To.Y)));
        Material->SetVectorParameterValue("Span", FLinearColor(U0, U1, FarPlan.TopZ, FarPlan.BottomZ));
        Card->SetMaterial(0, Material);
        Card->SetCastShadow(false);
        // Kept so that ShowFarWood can fade all the cards together.
        FarMaterials.emplace_back(Material);
    };
    for (const FVordelJungleFarCard& Card : FarPlan.Cards)
    {
        const FVector2D Edge = Card.End - Card.Start;
        const FVector2D Mid = (Card.Start + Card.End) * 0.5;
        // Facing the ring's middle: the plane turned upright faces +Y, and the yaw turns that inward.
        FVector2D In(-Edge.Y, Edge.X);
        // A card's edge has two perpendiculars; a negative product with the direction to the
        // centre means the outward one was picked, so it is flipped.
        if ((In.X * (C.X - Mid.X) + In.Y * (C.Y - Mid.Y)) < 0)
        {
            In = FVector2D(-In.X, -In.Y);
        }
        // Turning +Y by a yaw gives (-sin, cos), and this solves that for the inward direction. At
        // the ring's +X end inward is (-1, 0), which gives 90 degrees.
        const float Yaw = static_cast<float>(std::atan2(-In.X, In.Y) * 180.0 / UE_PI);
        // A hand's width wider, so neighbouring cards overlap at their corner instead of leaving a crack.
        AddCard(FVector(Mid.X, Mid.Y, MidZ), FRotator(0, Yaw, 90), FVector2D(Edge.Size() + 8, Height),
                Card.Start, Card.End, Card.U0, Card.U1);
    }
    // The lid and floor reach 200 cm beyond the ring on each side, so no gap opens where they meet
    // the upright cards.
    const FVector2D Cover(2 * FarPlan.RadiusX + 400, 2 * FarPlan.RadiusY + 400);
    const FVector2D Any(C.X, C.Y);
    // The lid is rolled over to face down, while the floor keeps the plane's own upward face. Both
    // get a picture span from 0 to 0, so the panorama is not spread across them.
    AddCard(FVector(C.X, C.Y, FarPlan.TopZ), FRotator(0, 0, 180), Cover, Any, Any + FVector2D(1, 0), 0.f,
            0.f);
    AddCard(FVector(C.X, C.Y, FarPlan.BottomZ), FRotator::ZeroRotator, Cover, Any, Any + FVector2D(1, 0), 0.f,
            0.f);
    Wood->SetActorEnableCollision(false);
    Wood->SetActorHiddenInGame(true);
    FarWood = Wood;
    UE_LOG(LogVordel, Log, "Dream jungle: a far wood of %d cards round the forest, %.0f by %.0f cm",
           Num(FarPlan.Cards), 2 * FarPlan.RadiusX, 2 * FarPlan.RadiusY);
}

// Shows the far wood only in the 3D view and near the forest, then passes the light on as its
// fade. With no player it stays hidden.
void AVordelDreamJungle::ShowFarWood(float Light)
{
    AActor* Wood = FarWood.Get();
    if (!Wood)
    {
        return;
    }
    // Only round the forest: elsewhere in the dream the 3D view keeps its own dark.
    const ACharacter* Player = UGameplayStatics::GetPlayerCharacter(this, 0);
    const double X = Player ? Player->GetActorLocation().X : 0.0;
    const bool bInside = Player && X > FarPlan.ShowFromX && X < FarPlan.ShowToX;
    const bool bHidden = Light < 0.02f || !bInside;
    if (Wood->IsHidden() != bHidden)
    {
        Wood->SetActorHiddenInGame(bHidden);
    }
    // Material values are written only while the wood is visible and the light has moved by at
    // least 0.002 since the last write, which FarFade remembers.
    if (bHidden || std::fabs(Light - FarFade) < 0.002f)
    {
        return;
    }
    FarFade = Light;
    for (const auto& Weak : FarMaterials)
    {
        if (UMaterialInstanceDynamic* Material = Weak.Get())
        {
            Material->SetScalarParameterValue("Fade", Light);
            // Tells the material whether a fade is under way: 1 while the light is below 0.999,
            // and 0 from there up.
            Material->SetScalarParameterValue("Fading", Light < 0.999f ? 1.f : 0.f);
        }
    }
}

void AVordelDreamJungle::BuildFrom(const FVordelDreamLevel& Level, const FVector& Origin)
{
    if (bBuilt)
    {
        return;
    }
    // Set before the work starts, so a build that had to leave pieces out is not tried again on
    // the next tick.
    bBuilt = true;
    BuildForest(Level, Origin);
}

// Spawns the planned plants first, then the trick and the far wood. A piece the kit could not make
// is left out and the rest goes on.
void AVordelDreamJungle::BuildForest(const FVordelDreamLevel& Level, const FVector& Origin)
{
    using EKind = FVordelJunglePlant::EKind;
    UWorld* World = GetWorld();
    const FVordelJungleForestPlan Plan = VordelDreamJungle::PlanForest(Level, Origin, FirstColumn, LastColumn,
                                                                       TrickFirstColumn, TrickLastColumn);
    for (const FVordelJunglePlant& P : Plan.Plants)
    {
        AVordelPropActor* Piece = nullptr;
        switch (P.Kind)
        {
        case EKind::BushBehind:
        case EKind::BushFront:
            Piece = VordelForestKit::BuildBush(World, P.Location, P.Scale, P.Yaw, false);
            break;
        case EKind::Toadstools:
            Piece = VordelForestKit::BuildToadstools(World, P.Location, P.Scale, P.Yaw);
            break;
        case EKind::Trunk:
        case EKind::FarTrunk:
            Piece = VordelForestKit::BuildTrunk(World, P.Location, P.Diameter, P.Height, P.Yaw, false, false);
            break;
        case EKind::Vine:
            Piece = VordelForestKit::BuildVine(World, P.Location, P.Height, P.Sway, P.Yaw);
            break;
        case EKind::Crown:
            Piece = VordelForestKit::BuildCrown(World, P.Location, P.Size);
            break;
        }
        if (Piece)
        {
            // The scale at spawning is stored because GrowForest works from it each time; scaling
            // the current value instead would shrink the plant further on each call.
            ForestPieces.push_back({Piece, Piece->GetActorScale3D()});
        }
    }
    UE_LOG(LogVordel, Log, "Dream jungle: %d trunks of the wood beyond the path", Plan.FarTrunks);
    BuildTrick(Level, Origin);
    BuildFarWood(Level, Origin);
    UE_LOG(LogVordel, Log,
           "Dream jungle: %d bushes, %d clumps of toadstools, %d trunks, %d vines on columns %d to %d",
           Plan.Bushes, Plan.Toadstools, Plan.Trunks, Plan.Vines, Plan.FirstColumn, Plan.LastColumn);
}

// Spawns the ladder trees, platforms, landing, exit door and end wall, and copies the plan's
// measures into members for UpdateWalkway and SayClimbPlaces. When the plan is impossible
// PadCenters stays empty, and UpdateWalkway and the side light take that as having no trick.
void AVordelDreamJungle::BuildTrick(const FVordelDreamLevel& Level, const FVector& Origin)
{
    const FVordelJungleTrickPlan Plan = VordelDreamJungle::PlanTrick(
        Level, Origin, TrickFirstColumn, TrickLastColumn, TrickRiseTiles, TrickPadCount);
    if (!Plan.bPossible)
    {
        UE_LOG(LogVordel, Warning,
               "Dream jungle: no level path with room between columns %d and %d; the two trees and the vine "
               "platforms are left out",
               TrickFirstColumn, TrickLastColumn);
        return;
    }
    UWorld* World = GetWorld();
    TreeRadius = Plan.TreeRadius;
    PathZ = Plan.PathZ;
    WalkwayZ = Plan.WalkwayZ;
    EndWallX = Plan.EndWallX;
    PadHalfLength = Plan.PadLength / 2;
    const float OY = static_cast<float>(Origin.Y);
    for (int32 K = 0; K < 2; ++K)
    {
        const float X = Plan.TreeX[K];
        if (AVordelPropActor* Trunk =
                VordelForestKit::BuildLadderTrunk(World, FVector(X, OY + 130, PathZ), Plan.Rise, 110.f))
        {
            // The three lists have separate jobs: GlowTrunks follow the light, WalkwayPieces
            // change collision with the view, and HiddenPieces wait for OpenThirdDimension. A new
            // piece must join each list whose treatment it needs.
            GlowTrunks.emplace_back(Trunk);
            WalkwayPieces.emplace_back(Trunk);
            HiddenPieces.emplace_back(Trunk);
        }
        // The tall tree stands 110 cm beyond the ladder trunk and rises 2400 cm over the path. It
        // is left out of WalkwayPieces, so the collision taken from it at the end of this method
        // is not switched back on by UpdateWalkway.
        if (AVordelPropActor* Tall = VordelForestKit::BuildTrunk(
                World, FVector(X, OY + 240, PathZ - 512), 110.f, 2912.f, 70.f + 110.f * K, false, false))
        {
            GlowTrunks.emplace_back(Tall);
            HiddenPieces.emplace_back(Tall);
        }
        // Ladders sit 3 cm off the stem. The first faces -X, back along the path; the second faces
        // -Y, away from the side camera.
        const FTransform Place(FRotator(0, K == 0 ? 180.f : -90.f, 0),
                               K == 0 ? FVector(X - (TreeRadius + 3), OY + 130, PathZ)
                                      : FVector(X, OY + 130 - (TreeRadius + 3), PathZ));
        // Spawning is deferred so that height, width and look are set before the ladder finishes
        // spawning. FinishSpawningActor must follow with the same placement.
        if (AVordelPropLadder* Ladder =
                World ? World->SpawnActorDeferred<AVordelPropLadder>(nullptr, Place) : nullptr)
        {
            Ladder->VisualSlot = "Tutorial.Ladder";
            Ladder->Height = Plan.Rise;
            Ladder->Width = 72.f;
            Ladder->RailDepth = 6.f;
            Ladder->Color = Black;
            World->FinishSpawningActor(Ladder, Place);
            Ladder->SetPartsLighting(false, true, false, false);
            Ladder->SetPartsSurface("dark_wood/dark_wood_diff_2k", 110.f, Black, 0.7f);
            Ladders.emplace_back(Ladder);
            WalkwayPieces.emplace_back(Ladder);
            HiddenPieces.emplace_back(Ladder);
        }
        // Added even if the trunk or ladder failed, so both tree tops are there for UpdateWalkway,
        // which reads the first and last entry.
        TreeTops.emplace_back(X, OY + 130, WalkwayZ);
    }
    for (size_t I = 0; I < Plan.PadCenters.size(); ++I)
    {
        const FVector& Center = Plan.PadCenters[I];
        const bool bOdd = I % 2 == 0;
        const FVector2D& Cover = Plan.PadCovers[I];
        if (AVordelPropActor* Pad = VordelForestKit::BuildVinePlatform(
                World, Center, FVector2D(Plan.PadLength, 120), Plan.PadHangs[I], 1.f, bOdd ? -58.f : 58.f,
                static_cast<float>(Cover.X - Center.X), static_cast<float>(Cover.Y - Center.X)))
        {
            WalkwayPieces.emplace_back(Pad);
            HiddenPieces.emplace_back(Pad);
        }
        PadCenters.push_back(Center);
    }
    if (Plan.bHasLanding)
    {
        LandingHalfLength = Plan.LandingHalfLength;
        LandingCenter = Plan.LandingCenter;
        const double Mid = LandingCenter.X;
        if (AVordelPropActor* Landing = VordelForestKit::BuildVinePlatform(
                World, LandingCenter, FVector2D(2 * LandingHalfLength, 260), Plan.LandingHang, 1.f, 0.f,
                static_cast<float>(Plan.LandingCover.X - Mid), static_cast<float>(Plan.LandingCover.Y - Mid)))
        {
            WalkwayPieces.emplace_back(Landing);
            HiddenPieces.emplace_back(Landing);
        }
        const FTransform DoorPlace(FRotator(0, 180, 0), FVector(EndWallX - 34, 0, WalkwayZ));
        if (auto* Door = World ? World->SpawnActorDeferred<AVordelPropDoor>(nullptr, DoorPlace) : nullptr)
        {
            Door->TargetScene = NAME_None;
            Door->LightCandelas = 60.f;
            World->FinishSpawningActor(Door, DoorPlace);
            // Hidden on its own because the door is not in HiddenPieces; OpenThirdDimension
            // therefore does not reveal it with the rest.
            Door->SetActorHiddenInGame(true);
            ExitDoor = Door;
            WalkwayPieces.emplace_back(Door);
        }
        if (auto* Wall = World ? World->SpawnActor<AVordelPropActor>(FVector(EndWallX - 6, 0, WalkwayZ),
                                                                     FRotator::ZeroRotator)
                               : nullptr)
        {
            // The box is centred 230 cm up and is 460 cm high, so its lower edge rests at walkway
            // height.
            Wall->AddBox(FVector(0, 0, 230), FVector(12, 380, 460), Black, false);
            Wall->SetPartsLighting(false, false, false, false);
            Wall->SetActorEnableCollision(false);
            EndWall = Wall;
            HiddenPieces.emplace_back(Wall);
        }
    }
    else
    {
        // The mirror room waits for this door; without it the dream can only end by the mirror's own
        // fallback.
        UE_LOG(
            LogVordel, Warning,
            "Dream jungle: the end wall stands only %.0f cm past the second tree; no landing, exit door or "
            "black opening",
            EndWallX - Plan.TreeX[1]);
    }
    if (auto* Floor =
            World ? World->SpawnActor<AVordelPropActor>(FVector::ZeroVector, FRotator::ZeroRotator) : nullptr)
    {
        const float A = Plan.TreeX[0] - 55;
        const float B = Plan.TreeX[1] + 55;
        // A plain floor along the middle line with its top at walkway height. The platforms stand
        // to either side of that line, so in the side view, where the player is held at Y 0, this
        // is what carries them across the gaps.
        Floor->AddBlocker(FVector((A + B) / 2, 0, WalkwayZ - 15), FVector(B - A, 380, 30));
        Floor->SetActorEnableCollision(false);
        WalkwayBlocker = Floor;
    }
    // Runs after all the pieces are listed: they start unseen and without collision, which is the
    // state bWalkwaySolid is then set to record.
    for (const auto& Weak : HiddenPieces)
    {
        if (AActor* Piece = Weak.Get())
        {
            Piece->SetActorHiddenInGame(true);
            Piece->SetActorEnableCollision(false);
        }
    }
    bWalkwaySolid = false;
    UE_LOG(LogVordel, Log,
           "Dream jungle: two ladder trees on columns %d and %d, %d vine platforms between them %.0f cm over "
           "the "
           "path, the exit door on a landing %.0f cm long at the end wall; hidden until the camera moment",
           TrickFirstColumn, TrickLastColumn, Num(PadCenters), Plan.Rise, 2 * LandingHalfLength);
}

// Sets what depends on the light apart from Key, Back and the plants. It is also called from
// OpenThirdDimension, because the side light depends on that flag as well.
void AVordelDreamJungle::ApplyLight()
{
    const float A = FMath::Clamp(LastLight, 0.f, 1.f);
    // Strongest in the flat view and gone in 3D, the reverse of the other two lamps. It needs both
    // a built trick and the opened third dimension.
    SideFill->SetIntensity(!PadCenters.empty() && bThirdDimensionOpen ? (1 - A) * SideFillLux : 0.f);
    for (const auto& Weak : GlowTrunks)
    {
        if (AActor* Trunk = Weak.Get())
        {
            VordelForestKit::SetTrunkGlow(Trunk, A);
        }
    }
    for (const auto& Weak : Ladders)
    {
        if (AVordelPropLadder* Ladder = Weak.Get())
        {
            // With no light the tint is zero; at full light it is a warm tone above 1, which
            // brightens the wood.
            Ladder->SetPartsTint(FLinearColor(2.1f * A, 1.85f * A, 1.45f * A, 1));
        }
    }
}

// Height follows the light directly while width only goes from 45 to 100 percent, so plants rise
// out of the ground. At a light of 0.5 a plant has half its height and 72.5 percent of its width.
void AVordelDreamJungle::GrowForest(float Light)
{
    const float M = 0.45f + 0.55f * Light;
    const bool bRange = ClearingMaxX > ClearingMinX;
    for (const FVordelJunglePiece& Piece : ForestPieces)
    {
        AActor* Actor = Piece.Actor.Get();
        if (!Actor)
        {
            continue;
        }
        const FVector At = Actor->GetActorLocation();
        // Pieces in the clearing's X range with a world Y above 300 shrink as Clearing goes to 1.
        // An empty or reversed range clears nothing.
        const float T =
            bRange && At.Y > 300 && At.X > ClearingMinX && At.X < ClearingMaxX ? 1 - Clearing : 1.f;
        const bool bHidden = Light < 0.02f || T < 0.02f;
        if (Actor->IsHidden() != bHidden)
        {
            Actor->SetActorHiddenInGame(bHidden);
        }
        if (!bHidden)
        {
            const FVector& S = Piece.BaseScale;
            Actor->SetActorScale3D(FVector(S.X * M, S.Y * M, S.Z * FMath::Max(Light, 0.02f) * T));
        }
    }
}

// Finds the depth of the walkway top nearest to X, used when the side view ends and the player
// needs real ground underfoot. Being within a top's length counts as distance 0. Returns 0 if
// there are no tops.
float AVordelDreamJungle::PickWalkwayDepth(float X) const
{
    float Best = 0.f;
    float BestGap = -1.f;
    auto Consider = [&](const FVector& Center, float HalfLength)
    {
        const float Gap = FMath::Max(0.f, std::fabs(X - static_cast<float>(Center.X)) - HalfLength);
        // Ties keep the earlier entry. Platforms are considered first, so where one overlaps a
        // tree top or the landing in X the platform wins.
        if (BestGap < 0 || Gap < BestGap)
        {
            Best = static_cast<float>(Center.Y);
            BestGap = Gap;
        }
    };
    for (const FVector& Pad : PadCenters)
    {
        Consider(Pad, PadHalfLength);
    }
    for (const FVector& Top : TreeTops)
    {
        Consider(Top, TreeRadius);
    }
    if (LandingHalfLength > 0)
    {
        Consider(LandingCenter, LandingHalfLength);
    }
    return Best;
}

// Writes progress to the log and changes nothing but its own record of what was said. Tick calls
// it only once the third dimension is open.
void AVordelDreamJungle::SayClimbPlaces(const ACharacter& Player)
{
    const FVector At = Player.GetActorLocation();
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const bool bStanding = Movement && Movement->IsMovingOnGround();
    const double Half =
        Player.GetCapsuleComponent() ? Player.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 92.0;
    const double Feet = At.Z - Half;
    int32 Held = -1;
    int32 InLine = -1;
    for (size_t I = 0; I < Ladders.size(); ++I)
    {
        const AVordelPropLadder* Ladder = Ladders[I].Get();
        if (Ladder && Ladder->IsClimbing())
        {
            Held = static_cast<int32>(I);
        }
        // On the path square in front of its rungs, where walking at it takes hold rather than meeting
        // the trunk.
        if (Ladder && bStanding && Feet < Ladder->GetActorLocation().Z + 40)
        {
            const FVector Forward = Ladder->GetActorForwardVector();
            const FVector Offset = At - Ladder->GetActorLocation();
            // The offset is split along the ladder's facing and across it. Within 600 cm along and
            // 15 cm to the side counts as in line; the feet must also be less than 40 cm above the
            // ladder's foot.
            const double Along = Offset.X * Forward.X + Offset.Y * Forward.Y;
            const double Side = Offset.X * Forward.Y - Offset.Y * Forward.X;
            if (std::abs(Along) < 600 && std::abs(Side) < 15)
            {
                InLine = static_cast<int32>(I);
            }
        }
    }
    if (InLine >= 0 && InLine != LadderInLineSaid)
    {
        UE_LOG(LogVordel, Log, "Dream jungle: the player is in line with the ladder on tree %d", InLine + 1);
    }
    // Stored even when it is -1, so stepping out of line and back again is logged anew.
    LadderInLineSaid = InLine;
    if (Held >= 0 && Held != LadderHeldSaid)
    {
        UE_LOG(LogVordel, Log, "Dream jungle: the player takes hold of the ladder on tree %d", Held + 1);
    }
    LadderHeldSaid = Held;
    // The walkway's tops in the order the climb meets them: the first tree, the vine platforms, the
    // second tree and the landing by the end wall.
    struct FTop
    {
        FVector Center;
        double HalfX;
        double HalfY;
        std::string Name;
    };
    std::vector<FTop> Tops;
    const int32 Pads = static_cast<int32>(PadCenters.size());
    if (!TreeTops.empty())
    {
        Tops.push_back({TreeTops.front(), TreeRadius, TreeRadius, "the first tree's top"});
    }
    for (int32 I = 0; I < Pads; ++I)
    {
        // The half depths, 60 here and 130 for the landing, are half of the 120 and 260 cm
        // BuildTrick gives those platforms and must change with them.
        Tops.push_back({PadCenters[I], PadHalfLength, 60.0,
                        "vine platform " + std::to_string(I + 1) + " of " + std::to_string(Pads)});
    }
    if (TreeTops.size() > 1)
    {
        Tops.push_back({TreeTops.back(), TreeRadius, TreeRadius, "the second tree's top"});
    }
    if (LandingHalfLength > 0)
    {
        Tops.push_back({LandingCenter, LandingHalfLength, 130.0, "the landing"});
    }
    for (int32 I = 0; I < static_cast<int32>(Tops.size()); ++I)
    {
        const FTop& Top = Tops[I];
        const double DX = std::abs(At.X - Top.Center.X);
        const double DY = std::abs(At.Y - Top.Center.Y);
        const double DZ = Feet - Top.Center.Z;
        // Over its top in a jump, where a jump let go comes down on it; then standing on it.
        if (I > ClimbOverSaid && DX <= Top.HalfX && DY <= Top.HalfY && DZ >= -40)
        {
            ClimbOverSaid = I;
            UE_LOG(LogVordel, Log, "Dream jungle: the player is over %s", Top.Name.c_str());
        }
        // Wider margins than for being over a top, because a standing capsule can rest on an edge
        // with its centre beyond it.
        if (I > ClimbOnSaid && bStanding && DX < Top.HalfX + 20 && DY < Top.HalfY + 35 && std::abs(DZ) < 40)
        {
            ClimbOnSaid = I;
            UE_LOG(LogVordel, Log, "Dream jungle: the player lands on %s", Top.Name.c_str());
        }
    }
}

// Keeps the walkway usable in both views. In 3D its pieces are solid at their true depths; in the
// side view they are solid only for a player already on top, who is then held on the middle line
// above WalkwayBlocker.
void AVordelDreamJungle::UpdateWalkway(ACharacter* Player, bool bSide)
{
    if (PadCenters.empty() || !bThirdDimensionOpen || !Player)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const float Feet = static_cast<float>(P.Z) - Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    const bool bInZone = P.X > TreeTops.front().X - TreeRadius - 60 &&
                         P.X < FMath::Max(static_cast<float>(TreeTops.back().X) + TreeRadius + 60, EndWallX);
    // The 12 cm of slack keep a player standing on the walkway from counting as below it through
    // small height differences.
    const bool bUp = bInZone && Feet >= WalkwayZ - 12;
    // From the path in the side view the pieces stay passable, so the player walks past the trees
    // and cannot reach the walkway without changing the view.
    const bool bSolid = !bSide || bUp;
    // The hint comes once, when the player passes the first platform's middle below the walkway.
    // The flag is set only when there is a dialogue system to say it, so otherwise it is tried
    // again.
    if (bSide && bInZone && !bUp && !bHintSaid && P.X > PadCenters.front().X)
    {
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            bHintSaid = true;
            Dialogue->SayText(this, "Dream",
                              "A walkway, too high. Two trees, too dark. Seen from another side?", 4.f);
        }
    }
    // Collision is touched only when the answer changes, not on each tick.
    if (bSolid != bWalkwaySolid)
    {
        bWalkwaySolid = bSolid;
        for (const auto& Weak : WalkwayPieces)
        {
            if (AActor* Piece = Weak.Get())
            {
                Piece->SetActorEnableCollision(bSolid);
            }
        }
    }
    const bool bOnSide = bSide && bUp;
    if (bOnSide == bOnSideWalkway)
    {
        return;
    }
    bOnSideWalkway = bOnSide;
    if (AActor* Floor = WalkwayBlocker.Get())
    {
        Floor->SetActorEnableCollision(bOnSide);
    }
    // A player who left the walkway by dropping or walking off keeps their depth; only one who is
    // still up is moved.
    if (!bOnSide && !bUp)
    {
        return;
    }
    // Going into the side view puts the player on the middle line; leaving it puts them at the
    // depth of the nearest top, since the middle line may lie over a gap between platforms.
    const FVector To(P.X, bOnSide ? 0.f : PickWalkwayDepth(static_cast<float>(P.X)), P.Z);
    Player->SetActorLocation(To);
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        // The movement plane has to move along with the player, or the constraint would pull them
        // back to the old depth.
        if (Movement->IsConstrainedToPlane())
        {
            Movement->SetPlaneConstraintOrigin(To);
        }
        Movement->Velocity.Y = 0;
    }
}

// Reveals the trick's pieces, lays water under the platforms and lets UpdateWalkway and the side
// light start. Further calls do nothing.
void AVordelDreamJungle::OpenThirdDimension()
{
    if (bThirdDimensionOpen)
    {
        return;
    }
    bThirdDimensionOpen = true;
    SetHidden(HiddenPieces, false);
    UWorld* World = GetWorld();
    if (TreeTops.size() == 2 && !Water.Get() && World)
    {
        const float Left = static_cast<float>(TreeTops[0].X) + TreeRadius + 50;
        // The pool runs from 50 cm past the first stem to 90 cm before the second, which leaves
        // dry ground at both trees. It is left out when that is 120 cm or less.
        const float Half = ((static_cast<float>(TreeTops[1].X) - TreeRadius - 90) - Left) / 2;
        if (Half > 60)
        {
            const FTransform Place(FRotator::ZeroRotator, FVector(Left + Half, 0, PathZ - 46));
            if (auto* Pool = World->SpawnActorDeferred<AVordelPropWater>(nullptr, Place))
            {
                Pool->VisualSlot = "Tutorial.Water";
                Pool->HazardExtent = FVector(Half, 190, 60);
                // The path itself lies under the surface's reach: standing on it in 3D is standing in water.
                Pool->SurfaceMargin = 100.f;
                Pool->WaterColor = FLinearColor(0.02f, 0.1f, 0.16f, 1);
                Pool->FoamColor = FLinearColor(0.7f, 0.92f, 0.86f, 1);
                Pool->FlowDirection = FVector(0, 1, 0);
                Pool->FlowSpeed = 260.f;
                Pool->StreakCount = 10;
                World->FinishSpawningActor(Pool, Place);
                Water = Pool;
            }
        }
    }
    // Tick refreshes the light only when it changes, so without this call the side light would
    // stay off while the view rests.
    ApplyLight();
    UE_LOG(LogVordel, Log, "Dream jungle: the third dimension opens (water under the row %s)",
           Water.Get() ? "in" : "left out");
}

// Pieces that no longer exist are passed over, so the answer is also true when no trick was built.
bool AVordelDreamJungle::AreTrickPiecesHidden() const
{
    for (const auto& Weak : HiddenPieces)
    {
        if (const AActor* Piece = Weak.Get(); Piece && !Piece->IsHidden())
        {
            return false;
        }
    }
    return true;
}
