// The forest around the film set: trunks along the back wall and on the island, a canopy of leaf balls
// and hanging bushes closing the picture at the top, vines, bushes and toadstools on the ground and
// shafts of light through the leaves. The canopy is laid out from a seeded stream, so the set is the
// same on every build whatever else the game draws.
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Tutorial/VordelTutorialScene.h"
#include "Scenes/Void/VordelPropMotes.h"

namespace
{
const FLinearColor Earthy(0.34f, 0.31f, 0.37f, 1.f);
// The trunk model is 191 cm tall and centred on its origin: these stretch it to the set's heights.
constexpr float BackTrunkStretch = 2380.f / 191.f;
// Centred on its origin and placed at height 0, a trunk shows just its upper half: 2480 / 2 = 1240
// cm above the ground, the height of the plain cylinder that stands with it.
constexpr float IslandTrunkStretch = 2480.f / 191.f;

// The forest's bushes, vines and toadstools are most of its triangles, and the lens draws them a few
// of its pixels across, where a blade's fold, a strand's roundness or a stem's taper covers none.
// Below these spans (pixels of the picture drawn, the lens's own) they draw their far models. A vine
// is long and thin, so the sphere round it spans far more than its strands do.
struct FFarModel
{
    // A reference, so the slot's name is read when GiveFarModel compares it. A copy would be taken
    // while this table is initialised, which could come before the kit's names are set if they
    // live in another translation unit.
    const FName& Slot;
    const char* Path;
    float BelowPixels;
};
const FFarModel FarModels[] = {
    {VordelForestKit::BushSlot, "/Game/VordelDemo/Art/Forest/Meshes/SM_Forest_Bush_Far.SM_Forest_Bush_Far", 64.f},
    {VordelForestKit::MushroomsSlot,
     "/Game/VordelDemo/Art/Forest/Meshes/SM_Forest_Mushrooms_Far.SM_Forest_Mushrooms_Far", 24.f},
    {VordelForestKit::VineSlot, "/Game/VordelDemo/Art/Forest/Meshes/SM_Forest_Vine_Far.SM_Forest_Vine_Far", 80.f},
};

struct FRowXWYaw
{
    // W is a thickness, not a scale: BuildForest multiplies it by 0.05, so 112 becomes a scale of
    // 5.6.
    float X, W, Yaw;
};
struct FRowXYS
{
    // The columns change meaning with the table. For the island's trees Y is the thickness and S
    // the depth behind the lens; for its bushes Y is that depth and S the scale; for the
    // toadstools Y is a world coordinate and S the scale.
    float X, Y, S;
};
struct FRowXYawS
{
    float X, Yaw, S;
};

// One clump: a plain ball and two bushes round it, the second upside down, their centres 12 % of
// S.Z apart. It takes two draws from Stream, after those the caller made for C and S; S is a size
// in cm, so an S.X of 380 becomes a model scale of about 4.42.
void AddCanopyBall(FVordelForestPlan& Plan, FRandomStream& Stream, const FVector& C, const FVector& S)
{
    // The ball is kept to 78 % of the clump's size, so the bushes' leaves reach past it and it
    // fills the gaps between them.
    Plan.Balls.push_back({C, S * 0.78});
    const FVector Scale(0.011640212 * S.X, 0.011542497 * S.Y, 0.007378129 * S.Z);
    const float Low = Stream.FRand();
    Plan.Models.push_back(
        {VordelForestKit::BushSlot, C - FVector(0, 0, 0.06 * S.Z), FRotator(0, 360 * Low, 0), Scale});
    const float High = Stream.FRand();
    Plan.Models.push_back(
        {VordelForestKit::BushSlot, C + FVector(0, 0, 0.06 * S.Z), FRotator(0, 360 * High, 180), Scale});
}
} // namespace

// Null parts and slots without a row, such as the trunks, pass through unchanged, so the caller
// can hand over whatever AddAssetPart answered.
UStaticMeshComponent* AVordelTutorialScene::GiveFarModel(UStaticMeshComponent* Part, FName Slot)
{
    for (const FFarModel& Far : FarModels)
    {
        if (Part && Far.Slot == Slot)
        {
            Part->SetFarMesh(LoadObject<UStaticMesh>(nullptr, Far.Path), Far.BelowPixels);
        }
    }
    return Part;
}

// Twelve columns over the stage take 20 draws apiece and six island clusters 23, 378 in all,
// giving 18 balls and 78 bushes. One draw added, dropped or moved changes everything placed after
// it.
FVordelForestPlan AVordelTutorialScene::PlanCanopy(FRandomStream& Stream, float LensDistance)
{
    FVordelForestPlan Plan;
    const float K = LensDistance;
    // Columns run from -1080 to 1010. With up to 30 cm of shift either way two neighbours' centres
    // stay within 250 cm, less than the narrowest ball's 257 cm (0.78 * 330); a wider step could
    // open gaps.
    for (float X0 = -1080.f; X0 <= 1090.f; X0 += 190.f)
    {
        // Drawn into an array first because C++ leaves the order of a call's arguments open: FRand
        // calls written inside FVector(...) could land on different axes with another compiler.
        float R[6];
        for (float& Draw : R)
        {
            Draw = Stream.FRand();
        }
        // R[0] sets both the height and S.Z, so a taller clump also sits a little higher: with
        // R[0] and R[3] at 0.5 the centre is at 886.5 and S.Z is 290.
        const FVector C(X0 - 30 + 60 * R[5], -50 + 60 * R[4], 850 + 65 * R[3] + 8 * R[0]);
        const FVector S(330 + 100 * R[2], 210 + 70 * R[1], 250 + 80 * R[0]);
        AddCanopyBall(Plan, Stream, C, S);
        for (int32 Hanging = 0; Hanging < 2; ++Hanging)
        {
            float B[6];
            for (float& Draw : B)
            {
                Draw = Stream.FRand();
            }
            // These hang upside down below the clump, between 735 and 790, within 95 cm of its
            // centre in X. B[0] is used for both X and Y to keep the bush round from above.
            Plan.Models.push_back({VordelForestKit::BushSlot,
                                   FVector(C.X - 95 + 190 * B[5], C.Y - 10 + 80 * B[4], 735 + 55 * B[3]),
                                   FRotator(0, 360 * B[2], 180),
                                   FVector(1.5 + 0.8 * B[0], 1.5 + 0.8 * B[0], 0.9 + 0.5 * B[1])});
        }
    }
    // The last four stand over the island's trees: their X and their distance from K repeat the
    // IslandTrees rows in BuildForest, and their heights lie at the trunks' tops. Move a tree and
    // its cluster together.
    const FVector Clusters[6] = {{-160, K - 70, 1230}, {160, K - 70, 1230},   {-112, K + 400, 1240},
                                 {128, K + 385, 1250}, {-340, K + 270, 1235}, {428, K + 130, 1245}};
    for (const FVector& C : Clusters)
    {
        const float C1 = Stream.FRand();
        const float C2 = Stream.FRand();
        const float C3 = Stream.FRand();
        AddCanopyBall(Plan, Stream, C, FVector(480 + 120 * C3, 480 + 120 * C2, 300 + 80 * C1));
        for (int32 Bush = 0; Bush < 3; ++Bush)
        {
            float E[6];
            for (float& Draw : E)
            {
                Draw = Stream.FRand();
            }
            Plan.Models.push_back(
                {VordelForestKit::BushSlot,
                 FVector(C.X - 190 + 380 * E[5], C.Y - 190 + 380 * E[4], C.Z - 150 + 60 * E[3]),
                 FRotator(0, 360 * E[2], 180), FVector(2.2 + E[0], 2.2 + E[0], 1.1 + 0.5 * E[1])});
        }
    }
    return Plan;
}

// Models all go into the Forest prop, while the plain trunks and the leaf balls get props of their
// own, because lighting and material are set for a whole prop at a time. Without Forest nothing is
// built; if another prop fails to spawn, just its own group is left out.
void AVordelTutorialScene::BuildForest(UWorld* World)
{
    AVordelPropActor* Forest =
        World ? World->SpawnActor<AVordelPropActor>(FVector::ZeroVector, FRotator::ZeroRotator) : nullptr;
    if (!Forest)
    {
        return;
    }
    const float K = LensDistance;
    // Places one model: adds it, scales it, then gives it its far model. Parent is used by the
    // vines, whose pieces hang from a swinging pivot and are placed relative to it.
    auto Model = [Forest](FName Slot, const FVector& At, const FRotator& Rotation, const FVector& Scale,
                          USceneComponent* Parent = nullptr)
    {
        UStaticMeshComponent* Part = Forest->AddAssetPart(Slot, At, Rotation, Parent);
        VordelForestKit::DressAssetPart(Part, Scale);
        GiveFarModel(Part, Slot);
        return Part;
    };

    const FRowXWYaw BackTrunks[] = {
        {-655, 112, 0}, {-372, 74, 140}, {262, 124, 250}, {905, 104, 60}, {-905, 96, 200}};
    for (const FRowXWYaw& Row : BackTrunks)
    {
        // Much thinner in Y than in X (0.018 against 0.05), a flat relief along the back wall: W
        // 112 gives 5.6 by 2.016. The island's trunks, which the player walks round, use 0.05 both
        // ways.
        VordelForestKit::SetTrunkFactors(Model(VordelForestKit::TrunkSlot, FVector(Row.X, -70, 0),
                                               FRotator(0, Row.Yaw, 0),
                                               FVector(0.05 * Row.W, 0.018 * Row.W, BackTrunkStretch)));
    }

    if (AVordelPropActor* Trees =
            World->SpawnActor<AVordelPropActor>(FVector::ZeroVector, FRotator::ZeroRotator))
    {
        const FRowXYS IslandTrees[] = {{-112, 96, 400}, {128, 112, 385}, {-340, 104, 270}, {428, 90, 130}};
        int32 I = 0;
        for (const FRowXYS& Row : IslandTrees)
        {
            const float W = Row.Y;
            // Row.S is the depth here: the first tree stands at K + 400, 2400 with the default
            // lens distance.
            const FVector At(Row.X, K + Row.S, 0);
            UStaticMeshComponent* Trunk = Model(VordelForestKit::TrunkSlot, At, FRotator(0, 77.f * I++, 0),
                                                FVector(0.05 * W, 0.05 * W, IslandTrunkStretch));
            VordelForestKit::SetTrunkFactors(Trunk);
            // The plain trunk blocks the player whether or not the model shows.
            UStaticMeshComponent* Core =
                Trees->AddCylinder(At + FVector(0, 0, 620), 0.8f * W, 1240.f, Earthy);
            // Centred at 620 and 1240 tall, the cylinder covers the same stretch as the model,
            // from the ground to 1240. It is drawn only when there is no model to stand in front
            // of it.
            Core->SetVisibility(Trunk == nullptr);
        }
        Trees->SetPartsLighting(true, true, false, false);
        Trees->SetPartsMaterial(VordelPropKit::MakeSurfaceMaterial(
            Trees, "file:UI/TutorialForest/bark.png", 150.f, FLinearColor(1.7f, 1.6f, 1.5f, 1.f), 0.9f, 0.f));
    }

    if (AVordelPropActor* Canopy =
            World->SpawnActor<AVordelPropActor>(FVector::ZeroVector, FRotator::ZeroRotator))
    {
        // A stream of its own with a fixed seed: nothing else draws from it, so the order of
        // building the rest of the set cannot move the canopy.
        FRandomStream Stream(1957);
        const FVordelForestPlan Plan = PlanCanopy(Stream, K);
        for (const FVordelForestBall& Ball : Plan.Balls)
        {
            Canopy->AddSphere(Ball.Center, Ball.Size, Earthy, false);
        }
        // Model adds these to Forest, not to Canopy, so the leaf material set below reaches the
        // plain balls and leaves the bushes as they are.
        for (const FVordelForestPiece& Piece : Plan.Models)
        {
            Model(Piece.Slot, Piece.Location, Piece.Rotation, Piece.Scale);
        }
        Canopy->SetPartsLighting(true, true, false, false);
        Canopy->SetPartsMaterial(
            VordelPropKit::MakeSurfaceMaterial(Canopy, "file:UI/TutorialForest/leaves.png", 190.f,
                                               FLinearColor(0.35f, 0.42f, 0.3f, 1.f), 0.95f, 0.f));
    }

    // X, Y and Z are the point the vine hangs from and W its length, so the first one, 470 long
    // from 800, ends at 330. The first eight hang at the stage, the last four over the island.
    const FVector4 Vines[] = {
        {-792, -34, 800, 470},    {-545, -30, 790, 250},      {-470, -36, 800, 330},
        {-205, -32, 795, 215},    {90, -34, 800, 280},        {372, -30, 790, 235},
        {640, -36, 800, 190},     {835, -30, 800, 250},       {-150, K + 330, 1100, 760},
        {60, K + 300, 1090, 600}, {-300, K + 180, 1100, 840}, {330, K + 130, 1080, 690}};
    for (int32 I = 0; I < 12; ++I)
    {
        const FVector4& Row = Vines[I];
        USceneComponent* Pivot = Forest->AddPivot(FVector(Row.X, Row.Y, Row.Z));
        Forest->AddSwing(Pivot, FRotator(2.6f + 0.4f * (I % 3), 0, 1.2f), 5.5f + 0.7f * (I % 4), 1.7f * I);
        const float L = static_cast<float>(Row.W);
        const float H = VordelForestKit::VineSegmentScale(L);
        for (int32 J = 0; J < VordelForestKit::CountVineSegments(L); ++J)
        {
            // Pieces are stacked from the tip up: J = 0 sits at -L below the pivot and each
            // further one 89 * H higher. The yaw changes with piece and vine so that the repeated
            // model is harder to spot.
            Model(VordelForestKit::VineSlot, FVector(0, 0, 89 * J * H - L),
                  FRotator(0, 140.f * J + 97.f * I, 0), FVector(H), Pivot);
        }
    }

    auto Bush = [&Model](const FVector& At, float Yaw, const FVector& Scale)
    { Model(VordelForestKit::BushSlot, At, FRotator(0, Yaw, 0), Scale); };
    const FRowXYawS BackBushes[] = {{-860, 20, 1.9f},  {-742, 95, 1.6f},  {-528, 200, 2.1f},
                                    {-430, 310, 1.5f}, {-238, 45, 1.8f},  {190, 130, 1.6f},
                                    {356, 250, 2.f},   {-628, 170, 1.3f}, {-140, 280, 1.2f}};
    for (const FRowXYawS& Row : BackBushes)
    {
        // Behind the front row (-88 against -58) and a little taller than wide: S 1.9 gives a
        // height scale of 2.052. The front row is squashed instead, to 0.7 in depth and 0.85 in
        // height.
        Bush(FVector(Row.X, -88, 0), Row.Yaw, FVector(Row.S, Row.S, 1.08 * Row.S));
    }
    const FRowXYawS FrontBushes[] = {{-805, 60, 0.95f},  {-690, 210, 0.8f}, {-585, 15, 1.f},
                                     {-470, 150, 0.75f}, {-300, 330, 0.9f}, {-186, 80, 0.7f},
                                     {150, 240, 0.85f},  {300, 30, 1.f},    {410, 190, 0.8f}};
    for (const FRowXYawS& Row : FrontBushes)
    {
        Bush(FVector(Row.X, -58, 0), Row.Yaw, FVector(Row.S, 0.7 * Row.S, 0.85 * Row.S));
    }
    Bush(FVector(790, -78, 330), 60.f, FVector(1.5));
    Bush(FVector(930, -40, 330), 200.f, FVector(1.8));
    Bush(FVector(860, -52, 330), 320.f, FVector(0.9));
    const FRowXYS IslandBushes[] = {{-215, 415, 1.9f}, {40, 372, 1.2f},  {262, 400, 2.f},   {-392, 150, 1.7f},
                                    {-385, 372, 1.5f}, {392, 240, 1.8f}, {385, -180, 1.3f}, {-150, 345, 0.9f},
                                    {200, 330, 1.f},   {-360, 30, 0.9f}};
    for (int32 I = 0; I < 10; ++I)
    {
        // Y is counted from the lens's depth K here, unlike the toadstool table below, whose
        // island rows add K themselves.
        Bush(FVector(IslandBushes[I].X, K + IslandBushes[I].Y, 0), 53.f * I, FVector(IslandBushes[I].S));
    }

    const FRowXYS Mushrooms[] = {
        {-610, 226, 0.62f},    {-170, 232, 0.5f},     {318, 228, 0.68f},     {-338, -26, 0.55f},
        {118, -30, 0.5f},      {-790, 215, 0.45f},    {-455, 236, 0.4f},     {40, 238, 0.45f},
        {-700, -30, 0.5f},     {-590, -34, 0.42f},    {-95, -34, 0.4f},      {250, -24, 0.6f},
        {405, -34, 0.45f},     {-860, -20, 0.5f},     {-250, K - 170, 0.7f}, {170, K - 205, 0.6f},
        {-60, K + 300, 0.75f}, {300, K + 330, 0.6f},  {-300, K + 30, 0.5f},  {-180, K + 420, 0.55f},
        {200, K + 60, 0.5f},   {-390, K - 120, 0.45f}};
    // The bounds of this loop and of those over the vines and island bushes are written out, so a
    // row added to or taken from a table needs its bound changed too.
    for (int32 I = 0; I < 22; ++I)
    {
        Model(VordelForestKit::MushroomsSlot, FVector(Mushrooms[I].X, Mushrooms[I].Y, 0),
              FRotator(0, 77.f * I, 0), FVector(Mushrooms[I].S));
    }
    Model(VordelForestKit::MushroomsSlot, FVector(560, 96, 330), FRotator(0, 140, 0), FVector(0.6));
    Model(VordelForestKit::MushroomsSlot, FVector(700, -30, 330), FRotator(0, 20, 0), FVector(0.5));

    if (AVordelPropActor* Shafts =
            World->SpawnActor<AVordelPropActor>(FVector::ZeroVector, FRotator(0, 90, 0)))
    {
        const FVector4 Rows[] = {{-610, 60, 230, 21},
                                 {-265, 120, 150, 24},
                                 {95, 30, 200, 19},
                                 {395, 150, 150, 23},
                                 {700, 40, 170, 20}};
        // X and Y are a world place, Z the shaft's width and W its lean in degrees. With the prop
        // turned, the pivot's roll goes round the world's Y axis, the lens's line of sight, so the
        // shafts lean sideways in the picture.
        for (const FVector4& Row : Rows)
        {
            // The prop is turned a quarter, so a world place (x, y) is (y, -x) in its frame.
            USceneComponent* Pivot = Shafts->AddPivot(FVector(Row.Y, -Row.X, 440), nullptr,
                                                      FRotator(0, 0, static_cast<float>(Row.W)));
            Shafts->AddGlowPlane(FVector::ZeroVector, FVector2D(Row.Z, 1250),
                                 FLinearColor(0.7f, 1.f, 0.5f, 1.f), 0.26f, 0.5f, false, true, Pivot);
        }
    }

    // Pollen in the light over the stage, and over the island.
    const FVector4 Clouds[] = {{-60, 80, 330, 130}, {0, K + 255, 300, 70}};
    // Paired by index with Clouds, whose W is the number of motes: 130 over the stage and 70 over
    // the island.
    const FVector Extents[] = {{820, 150, 300}, {400, 185, 270}};
    for (int32 I = 0; I < 2; ++I)
    {
        const FTransform Place(FRotator::ZeroRotator, FVector(Clouds[I].X, Clouds[I].Y, Clouds[I].Z));
        // Deferred, so that Extent and Count are in place before FinishSpawningActor lets the
        // actor begin play.
        if (auto* Motes = World->SpawnActorDeferred<AVordelPropMotes>(nullptr, Place))
        {
            Motes->Extent = Extents[I];
            Motes->Count = static_cast<int32>(Clouds[I].W);
            World->FinishSpawningActor(Motes, Place);
        }
    }
}
