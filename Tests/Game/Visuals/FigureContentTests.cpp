// The figures of tools/figures as shipped: their skeletons and sizes, the clips the visual slots name,
// one strike per blow of every attack row, palette-picture materials, and the pieces they hold.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
// Checks the shipped figure files and visual_slots.json against each other, the attack data and
// the loaded static meshes. Most of it reads plain JSON: a slot's asset path is split by FileOf
// into a glTF file and by ObjectOf into an animation name, so a slot can be followed to its clip
// and the clip's length. The skeleton test instead walks the glTF node tree to find where bones
// rest. The attack test turns the fixed clock on before it creates its data object and off after
// freeing it, as that clock is shared.
const std::string GamePrefix = "/Game/";

// Loading failures are recorded with EXPECT because ASSERT needs a function returning void; the
// caller therefore goes on with whatever Value holds.
FJsonValue LoadJson(const std::string& File)
{
    FJsonValue Value;
    std::string Error;
    EXPECT_TRUE(FJson::LoadFile(File, Value, Error)) << Error;
    return Value;
}

// "/Game/A/F.X" names the file Content/A/F.gltf and the object X.
std::string FileOf(const std::string& Asset)
{
    // The cut is at the first dot, so a folder name in an asset path must not hold one.
    // "/Game/A/F.X" becomes "/Game/A/F", and dropping the six characters of the prefix leaves
    // "A/F". The prefix is dropped by length and not compared.
    const std::string Path = Asset.substr(0, Asset.find('.'));
    return FPaths::ProjectContentDir() + Path.substr(GamePrefix.size()) + ".gltf";
}

std::string ObjectOf(const std::string& Asset)
{
    // Without a dot, find gives npos, and adding 1 wraps to 0, so the whole path comes back.
    return Asset.substr(Asset.find('.') + 1);
}

// The result points into Slots, which must outlive it. Names are compared with exact case, the
// first match wins, and a missing slot gives null.
const FJsonValue* FindSlot(const FJsonValue& Slots, const std::string& Name)
{
    for (const FJsonValue& Slot : Slots.GetArray("slots"))
    {
        if (Slot.GetString("Slot") == Name)
        {
            return &Slot;
        }
    }
    return nullptr;
}

FJsonValue LoadSlots()
{
    return LoadJson(FPaths::ProjectContentDir() + "Data/visual_slots.json");
}

// Seconds of every animation of a glTF file: the latest key time of its samplers.
std::map<std::string, double> ClipLengths(const FJsonValue& Gltf)
{
    std::map<std::string, double> Out;
    const FJsonValue::FArray& Accessors = Gltf.GetArray("accessors");
    for (const FJsonValue& Animation : Gltf.GetArray("animations"))
    {
        double Length = 0.0;
        for (const FJsonValue& Sampler : Animation.GetArray("samplers"))
        {
            // A sampler's input accessor holds its key times, and glTF requires min and max there,
            // so the length is known without reading the binary buffer. Samplers ending at 0.8 and
            // 1.2 give a clip of 1.2 seconds.
            const FJsonValue& Input = Accessors.at(static_cast<size_t>(Sampler.GetNumber("input")));
            Length = std::max(Length, Input.GetArray("max").at(0).AsNumber());
        }
        Out[Animation.GetString("name")] = Length;
    }
    return Out;
}

// glTF lets a node leave out its translation, which then means zero; an array that is not three
// long gives that zero.
FVector Vec(const FJsonValue::FArray& A)
{
    return A.size() == 3 ? FVector(A[0].AsNumber(), A[1].AsNumber(), A[2].AsNumber()) : FVector(0.0);
}

struct FFigureFile
{
    const char* Name;
    const char* Asset;
    // Compared within 6 percent, so 176 accepts about 165.4 to 186.6 and 300 accepts 282 to 318.
    double HeightCm;
};

const FFigureFile Figures[] = {
    {"player", "/Game/VordelDemo/Art/Characters/Player/SK_VordelPlayer.SK_VordelPlayer", 176.0},
    {"Vordel", "/Game/VordelDemo/Art/Characters/Vordel/SK_Vordel.SK_Vordel", 300.0},
};

TEST(FigureContentTest, EachSkeletonHangsFromHipsWithTheNamedBonesAndItsFaceAhead)
{
    for (const FFigureFile& Figure : Figures)
    {
        SCOPED_TRACE(Figure.Name);
        const FJsonValue Gltf = LoadJson(FileOf(Figure.Asset));
        const FJsonValue::FArray& Nodes = Gltf.GetArray("nodes");
        ASSERT_EQ(Gltf.GetArray("skins").size(), 1u);
        // glTF nodes list their children only, so the links are turned round here. A root has no
        // entry, which is what ends both climbs below.
        std::map<size_t, size_t> Parent;
        for (size_t I = 0; I < Nodes.size(); ++I)
        {
            for (const FJsonValue& Child : Nodes[I].GetArray("children"))
            {
                Parent[static_cast<size_t>(Child.AsNumber())] = I;
            }
        }
        std::map<std::string, size_t> Joints;
        for (const FJsonValue& Joint : Gltf.GetArray("skins")[0].GetArray("joints"))
        {
            Joints[Nodes.at(static_cast<size_t>(Joint.AsNumber())).GetString("name")] =
                static_cast<size_t>(Joint.AsNumber());
        }
        for (const char* Bone : {"Hips", "Spine02", "neck", "Head", "headfront", "RightArm", "RightForeArm",
                                 "RightHand", "LeftHand"})
        {
            EXPECT_TRUE(Joints.count(Bone)) << Bone;
        }
        // Indexing the map with a missing name would add it as node 0 and the checks below would
        // measure the wrong node, so these three must be present first.
        ASSERT_TRUE(Joints.count("Hips") && Joints.count("Head") && Joints.count("headfront"));
        for (const auto& [Name, Index] : Joints)
        {
            size_t At = Index;
            // The climb ends at Hips or at a root. A joint outside the Hips tree stops at some
            // other node and fails the comparison; Hips itself passes without a step.
            while (At != Joints["Hips"] && Parent.count(At))
            {
                At = Parent[At];
            }
            EXPECT_EQ(At, Joints["Hips"]) << Name << " is not below Hips";
        }
        // Rest positions in glTF's frame, then the game's (X ahead = glTF +Z, Z up = glTF +Y).
        const auto RestPosition = [&](size_t Index)
        {
            std::vector<size_t> Chain{Index};
            while (Parent.count(Chain.back()))
            {
                Chain.push_back(Parent[Chain.back()]);
            }
            FQuat Rotation = FQuat::Identity;
            FVector Position(0.0);
            // Chain runs from the bone up to the root, so it is walked backwards. The test comes
            // before the decrement, which lets an unsigned K reach 0 without wrapping.
            for (size_t K = Chain.size(); K-- > 0;)
            {
                const FJsonValue& Node = Nodes[Chain[K]];
                // A translation is given in the parent's frame, so it is turned by the rotation
                // gathered so far, before the node's own rotation joins it. Swapping the two steps
                // would misplace bones below a rotated node.
                Position += Rotation.RotateVector(Vec(Node.GetArray("translation")));
                const FJsonValue::FArray& Q = Node.GetArray("rotation");
                if (Q.size() == 4)
                {
                    Rotation =
                        Rotation * FQuat(Q[0].AsNumber(), Q[1].AsNumber(), Q[2].AsNumber(), Q[3].AsNumber());
                }
            }
            // Metres become centimetres along with the change of axes: glTF (0.2, 1.6, 0.1)
            // becomes (10, -20, 160).
            return FVector(Position.Z, -Position.X, Position.Y) * 100.0;
        };
        const FVector Face = RestPosition(Joints["headfront"]) - RestPosition(Joints["Head"]);
        // X over the length is the cosine of the angle to straight ahead, so 0.8 allows about 37
        // degrees whatever the distance between the bones. A zero offset fails, since 0 is not
        // above 0.
        EXPECT_GT(Face.X, 0.8 * Face.Size()) << Face.ToString();
        // The figure's height: its mesh from the soles to the top of the head.
        const FJsonValue& Position = Gltf.GetArray("accessors")
                                         .at(static_cast<size_t>(Gltf.GetArray("meshes")[0]
                                                                     .GetArray("primitives")[0]
                                                                     .Find("attributes")
                                                                     ->GetNumber("POSITION")));
        // The accessor's own bounds give the height without reading vertices; index 1 is glTF's Y.
        // Only the first primitive of the first mesh is measured.
        const double Height =
            (Position.GetArray("max")[1].AsNumber() - Position.GetArray("min")[1].AsNumber()) * 100;
        EXPECT_NEAR(Height, Figure.HeightCm, Figure.HeightCm * 0.06);
        // This one is still in metres: the soles may be 2 cm off the ground.
        EXPECT_NEAR(Position.GetArray("min")[1].AsNumber(), 0.0, 0.02);
    }
}

TEST(FigureContentTest, EveryClipSlotNamesAnAnimationOfItsFigureWithinItsLength)
{
    const FJsonValue Slots = LoadSlots();
    // Clip lengths by file, so that a glTF shared by several slots is parsed once.
    std::map<std::string, std::map<std::string, double>> Files;
    int32 PlayerClips = 0;
    for (const FJsonValue& Slot : Slots.GetArray("slots"))
    {
        const std::string Name = Slot.GetString("Slot");
        if (!Str::StartsWithIgnoreCase(Name, "Player.Anim.") &&
            !Str::StartsWithIgnoreCase(Name, "Boss.Anim."))
        {
            continue;
        }
        SCOPED_TRACE(Name);
        const std::string Asset = Slot.GetString("Asset");
        if (!Files.count(FileOf(Asset)))
        {
            Files[FileOf(Asset)] = ClipLengths(LoadJson(FileOf(Asset)));
        }
        const std::map<std::string, double>& Clips = Files[FileOf(Asset)];
        ASSERT_TRUE(Clips.count(ObjectOf(Asset))) << Asset;
        const double Length = Clips.at(ObjectOf(Asset));
        // An End that is not above zero stands for the clip's own end: with a length of 1.2, End 0
        // gives 1.2 and End 0.9 gives 0.9.
        const double End = Slot.GetNumber("End") > 0 ? Slot.GetNumber("End") : Length;
        EXPECT_LE(Slot.GetNumber("Start"), Slot.GetNumber("Time"));
        // The small allowance absorbs rounding between the decimals of the slot file and the key
        // times of the glTF.
        EXPECT_LE(Slot.GetNumber("Time"), End + 1e-4);
        EXPECT_LE(End, Length + 1e-4);
        for (const FJsonValue& Strike : Slot.GetArray("StrikeTimes"))
        {
            EXPECT_GE(Strike.AsNumber(), Slot.GetNumber("Start"));
            EXPECT_LE(Strike.AsNumber(), End);
        }
        PlayerClips += Str::StartsWithIgnoreCase(Name, "Player.Anim.") ? 1 : 0;
    }
    for (const char* Clip :
         {"Idle", "Run", "Jump", "Attack", "Attack1", "Attack2", "Attack3", "AirAttack", "Parry", "Guard",
          "WallSlide", "SuperRaise", "SuperStrike", "Dash", "Hit", "Death"})
    {
        EXPECT_NE(FindSlot(Slots, std::string("Player.Anim.") + Clip), nullptr) << Clip;
    }
    // The list above has 16 names, so together they also catch a player slot outside the list or
    // one written twice. A new player clip needs both changed.
    EXPECT_EQ(PlayerClips, 16);
    // Boss slots are not counted, because each attack row adds its own, which the next test looks
    // up.
    for (const char* Clip : {"Idle", "Stagger", "Defeat", "Attack"})
    {
        EXPECT_NE(FindSlot(Slots, std::string("Boss.Anim.") + Clip), nullptr) << Clip;
    }
}

TEST(FigureContentTest, EveryAttackRowHasItsClipWithOneStrikePerShownBlowAtTheHitsSecond)
{
    FPlatformTime::SetFixedClock(true);
    UVordelAttackData* Data = NewObject<UVordelAttackData>();
    const FJsonValue Slots = LoadSlots();
    ASSERT_FALSE(Data->GetAttacks().empty());
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        SCOPED_TRACE(Row.AttackID);
        const FJsonValue* Slot = FindSlot(Slots, "Boss.Anim." + Row.AttackID);
        ASSERT_NE(Slot, nullptr);
        // The animation inside the file must carry the row's AttackID too, not just the slot.
        EXPECT_EQ(ObjectOf(Slot->GetString("Asset")), Row.AttackID);
        std::vector<double> Expected;
        if (Str::EqualsIgnoreCase(Row.Kind, "ShellShield") || Str::EqualsIgnoreCase(Row.Kind, "Hazard"))
        {
            // These two kinds expect a single strike when the windup ends, whatever their Hits
            // hold.
            Expected.push_back(Row.WindupSeconds);
        }
        else
        {
            for (const FAttackHit& Hit : Row.Hits)
            {
                // Feints and blows without a motion show no strike. Hits at 0.4, 0.7 (a feint) and
                // 1.1 leave 0.4 and 1.1 expected.
                if (!Str::EqualsIgnoreCase(Hit.Motion, "None") && !Hit.Feint)
                {
                    Expected.push_back(Hit.TimeSeconds);
                }
            }
        }
        std::vector<double> Strikes;
        for (const FJsonValue& Strike : Slot->GetArray("StrikeTimes"))
        {
            Strikes.push_back(Strike.AsNumber());
        }
        // Both lists are sorted so that they pair up by time, whatever order the data files use.
        std::sort(Expected.begin(), Expected.end());
        std::sort(Strikes.begin(), Strikes.end());
        // Fatal on purpose: the loop below indexes both lists by the size of one.
        ASSERT_EQ(Strikes.size(), Expected.size());
        for (size_t I = 0; I < Strikes.size(); ++I)
        {
            EXPECT_NEAR(Strikes[I], Expected[I], 1e-3);
        }
        if (!Strikes.empty())
        {
            // A slot's Time is the moment of its first strike. A row that shows no blow has none
            // to compare with.
            EXPECT_NEAR(Slot->GetNumber("Time"), Strikes.front(), 1e-3);
        }
    }
    UObject::FreeObject(Data);
    FPlatformTime::SetFixedClock(false);
}

TEST(FigureContentTest, EveryMaterialReadsOnePalettePictureNearestFiltered)
{
    const std::string Folder = FPaths::ProjectContentDir() + "VordelDemo/Art/Characters";
    // Counted so that a walk that finds no figures cannot pass. A new glTF anywhere below this
    // folder changes the number expected at the end.
    int32 Files = 0;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
    {
        // The arena's crab legs are the mesh maker's plain-coloured SM_VordelLeg, not a figure.
        if (Entry.path().extension() != ".gltf" || Entry.path().filename() == "SM_VordelLeg.gltf")
        {
            continue;
        }
        SCOPED_TRACE(Entry.path().string());
        ++Files;
        const FJsonValue Gltf = LoadJson(Entry.path().string());
        ASSERT_EQ(Gltf.GetArray("images").size(), 1u);
        // The uri is taken relative to the glTF's own folder, so the picture has to be a separate
        // file and not data embedded in the JSON.
        EXPECT_TRUE(std::filesystem::exists(Entry.path().parent_path() /
                                            Gltf.GetArray("images")[0].GetString("uri")));
        for (const FJsonValue& Sampler : Gltf.GetArray("samplers"))
        {
            // 9728 is glTF's code for NEAREST, which keeps neighbouring palette colours from
            // blending when magnified.
            EXPECT_EQ(Sampler.GetNumber("magFilter"), 9728.0);
        }
        ASSERT_FALSE(Gltf.GetArray("materials").empty());
        for (const FJsonValue& Material : Gltf.GetArray("materials"))
        {
            const FJsonValue* Pbr = Material.Find("pbrMetallicRoughness");
            ASSERT_TRUE(Pbr && Pbr->Find("baseColorTexture")) << Material.GetString("name");
        }
    }
    // The player, Vordel (and her first figure, kept as a model) and their pieces, and the mother seated
    // (at the void's table and, in yellow, at the giant one) and standing with her fork.
    EXPECT_EQ(Files, 12);
}

TEST(FigureContentTest, ThePiecesLoadAsStaticMeshesOfTheirSize)
{
    struct FPiece
    {
        const char* Slot;
        int32 Axis;
        double SizeCm;
    };
    // Axis 0..2: the extent along X, Y or Z that the piece is known by.
    const FPiece Pieces[] = {{"Player.Sword", 2, 100.0}, {"Boss.Canopy", 0, 490.0}, {"Boss.Leg", 0, 230.0}};
    const FJsonValue Slots = LoadSlots();
    for (const FPiece& Piece : Pieces)
    {
        SCOPED_TRACE(Piece.Slot);
        const FJsonValue* Slot = FindSlot(Slots, Piece.Slot);
        ASSERT_NE(Slot, nullptr);
        // Here the mesh goes through the engine's asset loading, so the sizes below are in the
        // game's axes and centimetres rather than glTF's.
        const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Slot->GetString("Asset"));
        ASSERT_NE(Mesh, nullptr);
        const FVector Size = Mesh->GetBounds().Max - Mesh->GetBounds().Min;
        // The allowance is 8 percent: 92 to 108 for the sword, 450.8 to 529.2 for the canopy and
        // 211.6 to 248.4 for the leg.
        EXPECT_NEAR(Piece.Axis == 0   ? Size.X
                    : Piece.Axis == 1 ? Size.Y
                                      : Size.Z,
                    Piece.SizeCm, Piece.SizeCm * 0.08)
            << Size.ToString();
    }
    // The arena's crab loads the leg by its full path, and hangs it by its back top corner.
    const UStaticMesh* Leg =
        LoadObject<UStaticMesh>(nullptr, "/Game/VordelDemo/Art/Characters/Vordel/vordel_leg/StaticMeshes/"
                                         "SM_VordelLegFigure.SM_VordelLegFigure");
    ASSERT_NE(Leg, nullptr);
    // The bounds must be centred within 1 cm of the mesh's origin, since an offset there would
    // shift the corner it hangs by.
    EXPECT_NEAR(Leg->GetBounds().GetCenter().Size(), 0.0, 1.0);
    EXPECT_GT(Leg->GetBounds().GetExtent().Z, 80.0);
}
} // namespace
