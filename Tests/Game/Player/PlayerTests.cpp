// The player in the gray-box room: its moves in each movement profile, the exact steps, the Cut and
// the seam, its input through keyboard, script and controller, and the controls line of the HUD.
#include "TestSupport.h"

#include "Game/PlayerTestAccess.h"

#include "Core/Paths.h"
#include "Flow/VordelConsoleVariables.h"
#include "Game/VordelGameMode.h"
#include "Game/VordelHUD.h"
#include "Input/InputSystem.h"
#include "OrvalindeVordel.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
// The numbers are the values of the movement console variable and are compared with
// GetProfileIndex. The enum is unscoped so that they convert to int32 without a cast; Boot takes
// -1 for "leave the variable alone".
enum EProfile
{
    Classic2D = 0,
    ThreeD = 1,
    Balanced = 2,
};

// A test boots the room in a profile, drives the player by direct calls, injected keys, a script
// or a virtual controller, and lets time pass in whole frames through Run. Nothing moves between
// those calls, so values read straight after an input show what the input itself did.
class PlayerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Run.Stop();
        // The console variable and the input system belong to the process and outlast the run.
        // Both are put back once the world has stopped, or one test's profile or held key would
        // carry over into the next.
        VordelCVars::MovementProfile->Set(Balanced, ECVF_SetByConsole);
        FInputSystem::Get().Reset();
    }
    // Boots the gray-box room, switches to a profile from the console as the settings screen does,
    // and waits until the player stands on the floor in it.
    void Boot(int32 Profile, std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), "/Game/VordelDemo/Maps/M_Graybox?Graybox");
        Run.Start(Extra);
        // A negative profile skips this, so the tests of the command line see what the startup
        // itself chose.
        if (Profile >= 0)
        {
            VordelCVars::MovementProfile->Set(Profile, ECVF_SetByConsole);
        }
        // The profile component takes up a changed variable while frames run, so standing on the
        // floor is not enough: the applied index must match too. ASSERT_TRUE leaves with a plain
        // return, which is why Boot has to be void.
        ASSERT_TRUE(Run.RunUntil(
            [this, Profile]
            {
                // The parameter hides the method of the same name, hence this->. Player() is
                // tested first because the player is not there on the first frames.
                return Player() && Movement()->IsMovingOnGround() &&
                       (Profile < 0 || this->Profile()->GetProfileIndex() == Profile);
            }));
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    UCharacterMovementComponent* Movement() const { return Player()->GetCharacterMovement(); }
    UVordelMovementProfile* Profile() const
    {
        return Player()->FindComponentByClass<UVordelMovementProfile>();
    }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    // Turns seconds into whole frames at 60 a second, rounded: 0.45 s is 27 frames and 0.12 s is
    // 7. It does not fit a run started with another frame rate.
    void Seconds(float S) { Run.Frames(FMath::RoundToInt(S * 60)); }
    // Runs one frame after the injection so that the game has read the key when this returns. To
    // press two keys within the same frame, inject the first directly and use Key for the last.
    void Key(const FKey& K, bool bDown)
    {
        FInputSystem::Get().InjectKey(K, bDown);
        Run.Frames(1);
    }

    FTempFolder Saved;
    FLogRecorder Log;
    // Built after Saved, whose path it takes.
    FHeadlessRun Run{Saved.Path};
};

TEST_F(PlayerTest, TheProfileFollowsTheConsoleVariableClampedToTheThree)
{
    Boot(Balanced);
    EXPECT_EQ(Profile()->GetAppliedProfileName(), FName("Balanced"));
    EXPECT_FALSE(Player()->IsWebMovement());
    // Values outside 0 to 2 go to the nearest end: 7 becomes 2 (Balanced) and -3 becomes 0
    // (Classic2D). The last row must stay Classic2D, because the checks after the loop read that
    // profile.
    const std::pair<int32, const char*> Cases[] = {
        {7, "Balanced"}, {-3, "Classic2D"}, {1, "ThreeD"}, {0, "Classic2D"}};
    for (const auto& [Value, Name] : Cases)
    {
        VordelCVars::MovementProfile->Set(Value, ECVF_SetByConsole);
        Run.Frames(1);
        EXPECT_EQ(Profile()->GetAppliedProfileName(), FName(Name)) << Value;
    }
    EXPECT_TRUE(Player()->IsWebMovement());
    EXPECT_TRUE(Log.Has("Movement profile Classic2D: run 100000, jump 1396"));
    // 128 art pixels a second times 4 cm.
    EXPECT_FLOAT_EQ(Profile()->GetValue("runSpeed", 0), 512.f); // written in art pixels of 4 cm
}

TEST_F(PlayerTest, TheCommandLineChoosesTheProfile)
{
    // Unattended, the settings profile leaves the console variables to the command line.
    Boot(-1, {"-unattended", "-vordel.Movement.Profile=1"});
    EXPECT_EQ(Profile()->GetAppliedProfileName(), FName("ThreeD"));
}

TEST_F(PlayerTest, TheAutomatedRunUsesThreeDUnlessTheCommandLineSaysOtherwise)
{
    Boot(-1, {"-VordelAutoTest"});
    EXPECT_EQ(Profile()->GetAppliedProfileName(), FName("ThreeD"));
    // The automated run sets the variable itself, so code that reads the variable and code that
    // asks the component agree.
    EXPECT_EQ(VordelCVars::MovementProfile.GetValueOnGameThread(), 1);
}

// The table is kept for the process; another project's file, even one written in the same second,
// is read afresh and never answered with the table of the file before.
TEST(PlayerProfileTableTest, ATableAnswersOnlyForTheFileItWasReadFrom)
{
    FTempFolder First, Second;
    const auto Write = [](const FTempFolder& Project, float RunSpeed)
    {
        const std::filesystem::path File = Project.Path + "/Content/Data/movement_profiles.json";
        std::filesystem::create_directories(File.parent_path());
        std::ofstream(File) << "{\"profiles\": {\"Balanced\": {\"runSpeed\": " << RunSpeed << "}}}";
        // Both files get the same fixed time, so a table remembered by write time alone could not
        // tell them apart.
        std::filesystem::last_write_time(File, std::filesystem::file_time_type(std::chrono::hours(1)));
    };
    Write(First, 300.f);
    Write(Second, 700.f);
    // Going back to the first project shows that its values return after the second file's were
    // read.
    for (const auto& [Project, RunSpeed] : {std::pair{&First, 300.f}, {&Second, 700.f}, {&First, 300.f}})
    {
        FPaths::SetProjectDir(Project->Path + "/");
        const FMovementProfileValues* Balanced =
            UVordelMovementProfile::LoadProfiles().Find(FName("Balanced"));
        // Fatal, because the next line follows the pointer.
        ASSERT_NE(Balanced, nullptr);
        EXPECT_EQ(*Balanced->Find(FName("runSpeed")), RunSpeed);
    }
    // The project folder is a setting of the whole process and must not go on pointing at a
    // temporary folder.
    FPaths::SetProjectDir(std::string());
}

TEST_F(PlayerTest, ExactMovementStepsAt120HzAndCarriesTimeBeyondTheCap)
{
    Boot(Classic2D);
    UVordelMovementProfile* P = Profile();
    ASSERT_TRUE(P->IsExact());
    // One step is 1/120 s, about 0.0083 s. A frame of 1/60 s makes 2 steps and 0.05 s makes 6. One
    // second would make 120 but stops at the cap of 24, which use 0.2 s and leave 0.8 s. A frame
    // of 0.004 s is shorter than a step, so it makes none and is carried whole.
    struct FCase
    {
        float Delta;
        int32 Steps;
        float Remainder;
    };
    // Each row starts from no remainder; a long frame runs the cap and carries the rest over.
    const FCase Cases[] = {{1.f / 60.f, 2, 0.f}, {0.05f, 6, 0.f}, {1.f, 24, 0.8f}, {0.004f, 0, 0.004f}};
    for (const FCase& Case : Cases)
    {
        FVordelPlayerTestAccess::SetStepRemainder(*P, 0.f);
        // The step count keeps growing, so each case compares it with the count from just before.
        const int32 Before = P->GetStepCount();
        // Called directly and not through a frame of the world, so the test decides the exact time
        // passed in.
        P->ExactTick(Case.Delta);
        EXPECT_EQ(P->GetStepCount() - Before, Case.Steps) << Case.Delta;
        EXPECT_NEAR(P->GetStepRemainder(), Case.Remainder, 1e-6) << Case.Delta;
    }
    // The carried 0.8 s is worked off at the cap, a frame at a time, then the steps follow the clock.
    FVordelPlayerTestAccess::SetStepRemainder(*P, 0.f);
    P->ExactTick(1.f);
    const int32 Before = P->GetStepCount();
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        P->ExactTick(1.f / 60.f);
    }
    // 0.8 s is 96 steps, and five frames of 1/60 s add 10 more. Four frames run the cap of 24,
    // which makes 96, and the fifth runs the last 10. The looser tolerance below allows for
    // rounding gathered over these calls.
    EXPECT_EQ(P->GetStepCount() - Before, 106);
    EXPECT_NEAR(P->GetStepRemainder(), 0.f, 1e-4);
}

TEST_F(PlayerTest, ExactMovementRunsAtItsRunSpeedAndJumpsWithTheBuffer)
{
    Boot(Classic2D);
    Player()->SetMoveInput(FVector2D(1, 0));
    Seconds(0.5f);
    EXPECT_NEAR(Movement()->Velocity.X, 512, 1);
    Player()->SetMoveInput(FVector2D(0, 0));
    Player()->InputJumpPressed();
    Run.Frames(2);
    // The jump starts at 1396 cm/s, as the profile's log line says, so it is still well above 1000
    // after two frames of gravity.
    EXPECT_GT(Movement()->Velocity.Z, 1000);
    EXPECT_TRUE(Movement()->IsFalling());
}

TEST_F(PlayerTest, TheExactDashIsTheCharactersOwnMoveStateForItsTime)
{
    Boot(Classic2D);
    AVordelPlayerCharacter* P = Player();
    const FVordelExactMovement& Numbers = Profile()->GetExactNumbers();
    // Read once from the profile in centimetres (4 per art pixel); a key it leaves out keeps its default.
    EXPECT_FLOAT_EQ(Numbers.DashSpeed, 1620.f);
    EXPECT_FLOAT_EQ(Numbers.DashSeconds, 0.16f);
    EXPECT_FALSE(Numbers.bAnalog3D);
    const double StartX = P->GetActorLocation().X;
    P->InputDash();
    Run.Frames(1);
    EXPECT_EQ(P->GetMoveState(), EVordelMoveState::Dash);
    EXPECT_GT(P->GetDashAlpha(), 0.f);
    EXPECT_NEAR(Movement()->Velocity.X, Numbers.DashSpeed, 1);
    // The dash lasts about ten frames; the limit of 30 makes a dash that does not end fail here.
    ASSERT_TRUE(Run.RunUntil([P] { return !P->IsDashing(); }, 30));
    EXPECT_EQ(P->GetMoveState(), EVordelMoveState::Free);
    EXPECT_FLOAT_EQ(P->GetDashAlpha(), 0.f);
    // 20 steps of 1/120 s reach the dash time; the last of them already runs.
    EXPECT_NEAR(P->GetActorLocation().X - StartX, Numbers.DashSpeed * 19 / 120.0, Numbers.RunSpeed / 60.0);
}

TEST_F(PlayerTest, AJumpAnswersAtOnceAndABufferedPressJumpsOnLanding)
{
    Boot(Balanced);
    Player()->InputJumpPressed();
    Run.Frames(1);
    // Gravity takes 60 cm/s a frame, so 990 is the speed after one frame. The tolerance of 70 also
    // accepts a frame more or less of gravity.
    EXPECT_NEAR(Movement()->Velocity.Z, 1050 - 3600 / 60.0, 70);
    ASSERT_TRUE(Run.RunUntil([this] { return Movement()->Velocity.Z < 0; }));
    // Pressed about 0.08 s before touching down, inside the 0.1 s buffer.
    ASSERT_TRUE(
        Run.RunUntil([this] { return Player()->GetActorLocation().Z + Movement()->Velocity.Z * 0.08 < 90; }));
    // The condition above looks ahead: height plus the downward speed times 0.08 s falls below 90
    // cm, about the height of his centre when standing. He is still in the air, so the press has
    // to be remembered until he lands.
    Player()->InputJumpPressed();
    ASSERT_TRUE(Run.RunUntil([this] { return Movement()->Velocity.Z > 0; }, 30));

    Player()->InputJumpReleased();
    // No frame runs between the release and this check, so the release itself must cut the rise,
    // to below 472.5 cm/s here.
    EXPECT_LT(Movement()->Velocity.Z, 1050 * 0.45);
}

// At six frames a second a frame outlasts the jump buffer; the press, read before the clock steps,
// must still jump on the frame that sees it.
TEST_F(PlayerTest, AJumpPressedInAFrameLongerThanTheBufferStillJumps)
{
    // All three profiles are tried because exact movement takes its own fixed steps while the
    // others move with the frame, and each must keep the press.
    for (const int32 Which : {Balanced, ThreeD, Classic2D})
    {
        Boot(Which, {"-fps=6"});
        const double StartZ = Player()->GetActorLocation().Z;
        // Key already runs one frame of a sixth of a second, longer than the 0.1 s buffer; the
        // next call gives the jump a second frame to show in the height.
        Key(EKeys::SpaceBar, true);
        Run.Frames(1);
        EXPECT_GT(Player()->GetActorLocation().Z - StartZ, 20) << Which;
        Key(EKeys::SpaceBar, false);
        // The loop boots again for the next profile, so the run has to be stopped first.
        Run.Stop();
    }
}

TEST_F(PlayerTest, CoyoteTimeKeepsAGroundJumpJustAfterAnEdge)
{
    struct FCase
    {
        float AfterEdge;
        bool bJumps;
    };
    // 0.05 s after the edge is 3 frames and still counts as standing; 0.15 s is 9 frames and does
    // not. The length of the grace lies somewhere between, so tuning within that range keeps the
    // test passing.
    for (const FCase& Case : {FCase{0.05f, true}, FCase{0.15f, false}})
    {
        Boot(Balanced);
        // On the first step (top 100 cm), walking off its left edge.
        Player()->PlaceAt(FVector(-1900, 0, 200), -1.f);
        ASSERT_TRUE(Run.RunUntil([this] { return Movement()->IsMovingOnGround(); }));
        Player()->SetMoveInput(FVector2D(-1, 0));
        ASSERT_TRUE(Run.RunUntil([this] { return Movement()->IsFalling(); }));
        Seconds(Case.AfterEdge);
        Player()->InputJumpPressed();
        Run.Frames(1);
        // After one frame an accepted jump moves him up, while a refused one leaves him still
        // falling, so the sign of the speed tells the two apart.
        EXPECT_EQ(Movement()->Velocity.Z > 0, Case.bJumps) << Case.AfterEdge;
        Run.Stop();
    }
}

TEST_F(PlayerTest, PressingIntoAWallSlidesDownSlowlyAndAWallJumpThrowsHimClear)
{
    Boot(ThreeD);
    AVordelPlayerCharacter* P = Player();
    const FVector BesideWall(4413, P->GetActorLocation().Y, 760);
    P->PlaceAt(BesideWall, 1.f);
    // The comparison case: beside the same wall without pressing into it he falls freely, at least
    // 100 cm/s faster than the slide allows.
    Seconds(0.45f);
    EXPECT_FALSE(P->IsWallSliding());
    EXPECT_LT(Movement()->Velocity.Z, -P->WallSlideSpeed - 100);

    P->PlaceAt(BesideWall, 1.f);
    P->SetMoveInput(FVector2D(1, 0));
    Seconds(0.6f);
    EXPECT_TRUE(P->IsWallSliding());
    // Down is negative, so "no faster than the slide" is a lower bound here. The next check makes
    // sure he is sliding down and not hanging still.
    EXPECT_GE(Movement()->Velocity.Z, -P->WallSlideSpeed - 1);
    EXPECT_LT(Movement()->Velocity.Z, -50);
    // The normal points away from the wall. The wall is on his right, so X is close to -1.
    EXPECT_LT(P->GetWallNormal().X, -0.9);

    const int32 Jumps = P->GetWallJumpCount();
    const double StartX = P->GetActorLocation().X;
    P->InputJumpPressed();
    Seconds(0.12f);
    EXPECT_EQ(P->GetWallJumpCount(), Jumps + 1);
    // The stick is still held towards the wall at this point, so the throw must win over the
    // player's own steering for these frames.
    EXPECT_LT(Movement()->Velocity.X, -300);
    EXPECT_GT(Movement()->Velocity.Z, 200);
    EXPECT_LT(P->GetFacingSign(), 0);
    // Let go before the landing is awaited, or the held input would steer him back to the wall and
    // spoil the distance check.
    P->SetMoveInput(FVector2D(0, 0));
    P->InputJumpReleased();
    ASSERT_TRUE(Run.RunUntil([this] { return Movement()->IsMovingOnGround(); }));
    EXPECT_LT(P->GetActorLocation().X, StartX - 150);
}

TEST_F(PlayerTest, ADashCoversItsLengthFastestAtTheStart)
{
    Boot(Balanced);
    AVordelPlayerCharacter* P = Player();
    const double StartX = P->GetActorLocation().X;
    P->InputDash();
    EXPECT_TRUE(P->IsDashing());
    std::vector<double> Speeds;
    // The small threshold stops the loop when nothing but rounding is left of the dash, and the
    // limit of 60 frames keeps a dash that never runs down from looping for good.
    while (P->GetDashRemaining() > 0.0001f && Speeds.size() < 60)
    {
        const double Before = P->GetActorLocation().X;
        Run.Frames(1);
        // Taken from the way really covered in the frame, times 60 frames a second, and not from
        // the reported velocity.
        Speeds.push_back((P->GetActorLocation().X - Before) * 60);
    }
    // 0.17 s is 10.2 frames. Being fatal, this also protects the index two from the end used
    // below.
    ASSERT_GE(Speeds.size(), 8u);
    // 1400 cm/s for 0.17 s, from 1.4 to 0.6 of that speed along the way.
    EXPECT_NEAR(P->GetActorLocation().X - StartX, 1400 * 0.17, 0.5);
    EXPECT_NEAR(Speeds.front(), 1400 * 1.4, 1);
    // The last frame holds just the rest of the dash, about a fifth of a frame, so its measured
    // speed means little. This check and the loop below both leave it out.
    EXPECT_LT(Speeds[Speeds.size() - 2], 1400 * 0.75);
    for (size_t I = 1; I + 1 < Speeds.size(); ++I)
    {
        EXPECT_LT(Speeds[I], Speeds[I - 1]);
    }
    Run.Frames(1);
    EXPECT_FALSE(P->IsDashing());
    // It hands over at walking speed, which then brakes without input.
    EXPECT_NEAR(Movement()->Velocity.X, 560 - 5200 / 60.0, 1);
    P->InputDash();
    EXPECT_FALSE(P->IsDashing()); // the cooldown counts from the start
}

TEST_F(PlayerTest, TheAutomatedRunsMovesPassInThreeD)
{
    Boot(ThreeD);
    AVordelPlayerCharacter* P = Player();
    FVector Start = P->GetActorLocation();
    P->SetMoveInput(FVector2D(1, 0));
    Seconds(0.6f);
    P->SetMoveInput(FVector2D(0, 0));
    EXPECT_GT(P->GetActorLocation().X - Start.X, 150);
    // In the side view he is held to his lane, so running must not shift him sideways.
    EXPECT_LT(FMath::Abs(P->GetActorLocation().Y - Start.Y), 1);
    // Lets him come to rest, so that what is left of the run does not count towards the next move.
    // Start is read again for each move for the same reason.
    Seconds(0.5f);
    Start = P->GetActorLocation();
    P->InputJumpPressed();
    Seconds(0.22f);
    EXPECT_GT(P->GetActorLocation().Z - Start.Z, 25);
    P->InputJumpReleased();
    ASSERT_TRUE(Run.RunUntil([this] { return Movement()->IsMovingOnGround(); }));
    Seconds(0.7f);
    Start = P->GetActorLocation();
    P->InputDash();
    Seconds(0.4f);
    EXPECT_GT(P->GetActorLocation().X - Start.X, 150);
}

TEST_F(PlayerTest, TheMouseTurnsTheFirstPersonViewTheWayItMoves)
{
    Boot(Balanced);
    Player()->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    // Checked before any look input, so that a failed mode change is reported as such and not as a
    // wrong angle.
    ASSERT_TRUE(Player()->IsIn3D());
    APlayerController* PC = Player()->GetController<APlayerController>();
    ASSERT_TRUE(PC);
    // The engine's mouse counts up and right as positive.
    const struct
    {
        FVector2D Mouse;
        double Yaw, Pitch;
    } Cases[] = {{{40, 0}, 10, 0}, {{-40, 0}, -10, 0}, {{0, 40}, 0, 10}, {{0, -40}, 0, -10}};
    // Forty counts turn the view by 10 degrees, a quarter of a degree each. The rotation is set
    // back for every case, so that turns do not add up.
    for (const auto& Case : Cases)
    {
        PC->SetControlRotation(FRotator(0, 0, 0));
        Player()->AddLookInput(Case.Mouse);
        const FRotator View = PC->GetControlRotation();
        // An angle may be stored as 350 where -10 is meant; NormalizeAxis brings it into the range
        // around zero before comparing.
        EXPECT_NEAR(FRotator::NormalizeAxis(View.Yaw), Case.Yaw, 1e-4) << Case.Mouse.X << "," << Case.Mouse.Y;
        EXPECT_NEAR(FRotator::NormalizeAxis(View.Pitch), Case.Pitch, 1e-4)
            << Case.Mouse.X << "," << Case.Mouse.Y;
    }
}

TEST_F(PlayerTest, ACutBlendsForItsTimeThenHoldsItsGraceAndCooldown)
{
    Boot(Balanced);
    URealityComponent* Reality = Player()->Reality.Get();
    ASSERT_TRUE(Reality->RequestMode(ERealityMode::FirstPerson3D));
    // The first request is already blending, so a second one is refused, even for the same mode.
    EXPECT_FALSE(Reality->RequestMode(ERealityMode::FirstPerson3D));
    EXPECT_TRUE(Log.Has("Reality Cut 1 started: Side2D -> FirstPerson3D"));
    Seconds(0.45f);
    // 0.45 s is the middle of the blend. The mode itself changes at the commit, so IsIn3D still
    // answers false here although the player is already busy.
    EXPECT_NEAR(Reality->GetBlend(), 0.5f, 0.03f);
    EXPECT_TRUE(Reality->IsSwitchBlocked());
    EXPECT_TRUE(Player()->IsBusy());
    EXPECT_FALSE(Player()->IsIn3D());
    ASSERT_TRUE(Run.RunUntil([Reality] { return !Reality->bSwitching; }));
    EXPECT_TRUE(Log.Has("Reality Cut 1 committed: now FirstPerson3D"));
    EXPECT_TRUE(Player()->IsIn3D());
    EXPECT_FALSE(Movement()->IsConstrainedToPlane());
    // Taken after the commit: the grace and the cooldown below are both measured from this time.
    const float Commit = Reality->LastCutTime;
    struct FCase
    {
        float After;
        bool bBlocked;
        bool bAccepted;
    };
    // At 0.2 s the grace still blocks. At 0.37 s it is over, but the cooldown refuses the request.
    // At 0.45 s both are over. The times must rise, as the clock cannot go back, and the accepted
    // request must come last because it starts Cut 2.
    const FCase Cases[] = {{0.2f, true, false}, {0.37f, false, false}, {0.45f, false, true}};
    for (const FCase& Case : Cases)
    {
        ASSERT_TRUE(Run.RunUntil([&] { return Now() - Commit >= Case.After; }));
        EXPECT_EQ(Reality->IsSwitchBlocked(), Case.bBlocked) << Case.After;
        EXPECT_EQ(Reality->RequestMode(ERealityMode::Side2D), Case.bAccepted) << Case.After;
    }
    ASSERT_TRUE(Run.RunUntil([Reality] { return !Reality->bSwitching; }));
    EXPECT_TRUE(Log.Has("Reality Cut 2 committed: now Side2D"));
    EXPECT_TRUE(Movement()->IsConstrainedToPlane());
    // The plane is set again where he stands at the commit, so coming back from 3D does not pull
    // him to the old lane.
    EXPECT_NEAR(Movement()->GetPlaneConstraintOrigin().Y, Player()->GetActorLocation().Y, 1);
}

TEST_F(PlayerTest, TheSeamCutsOnlyForThePlayersStrikeAndCountsOnlyAcceptedCuts)
{
    Boot(Balanced);
    ACutSeam* Seam = Run.World()->GetAuthGameMode<AVordelGameMode>()->Seam.Get();
    ASSERT_NE(Seam, nullptr);
    // The seam passes itself as the striker, which is not the player, so nothing may happen or be
    // counted.
    Seam->ReceiveSwordHit(Seam, 1.f);
    EXPECT_EQ(Seam->StrikeCount, 0);
    Seam->ReceiveSwordHit(Player(), 1.f);
    // Struck again at once while the first Cut is still blending: the request is refused, so the
    // count stays at 1.
    Seam->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Seam->StrikeCount, 1);
    EXPECT_TRUE(Player()->Reality->bSwitching);
    // Ends the running blend and returns to the side view. With toggling off and the side view as
    // the target, the next strike asks for the mode already in force and must not be counted.
    Player()->Reality->SetModeImmediate(ERealityMode::Side2D);
    Seam->bToggle = false;
    Seam->TargetMode = ERealityMode::Side2D;
    Seam->ReceiveSwordHit(Player(), 1.f);
    EXPECT_EQ(Seam->StrikeCount, 1);
}

TEST_F(PlayerTest, TheHudsControlsLineSaysWhatTheMappingsDo)
{
    Boot(Balanced);
    const std::string Line = AVordelHUD::DescribeControls(*Player());
    EXPECT_NE(Line.find("Parry F/Gamepad Left Shoulder"), std::string::npos) << Line;
    EXPECT_NE(Line.find("Jump Space Bar/Gamepad Face Button Bottom"), std::string::npos) << Line;
    EXPECT_NE(Line.find("Cut: strike the seam"), std::string::npos) << Line;
    // The Cut has no button until this is set. The line is described again from the player's
    // present state, so the button then appears beside the seam.
    Player()->bCutKeyEnabled = true;
    EXPECT_NE(AVordelHUD::DescribeControls(*Player()).find("Cut Gamepad Right Shoulder or strike the seam"),
              std::string::npos);
}

TEST_F(PlayerTest, KeysHeldTogetherAddUpAndTheMoveInputStaysWithinOne)
{
    Boot(Balanced);
    // Injected without a frame of its own, so that D and W arrive together on the frame Key runs.
    FInputSystem::Get().InjectKey(EKeys::D, true);
    Key(EKeys::W, true);
    // The two keys add up to (1, 1), of length 1.414, which is scaled back to length 1: 0.7071 on
    // each axis.
    EXPECT_NEAR(Player()->GetMoveInput().X, 0.7071, 1e-3);
    EXPECT_NEAR(Player()->GetMoveInput().Y, 0.7071, 1e-3);
    Key(EKeys::W, false);
    Key(EKeys::A, true);
    // D is still held, so A cancels it out; neither key takes precedence.
    EXPECT_EQ(Player()->GetMoveInput(), FVector2D(0, 0));
    FInputSystem::Get().InjectKey(EKeys::A, false);
    Key(EKeys::D, false);
    EXPECT_EQ(Player()->GetMoveInput(), FVector2D(0, 0));
    Key(EKeys::F, true);
    // Guarding follows the key: it starts with the press and ends with the release.
    EXPECT_TRUE(Player()->Combat->IsGuardHeld());
    Key(EKeys::F, false);
    EXPECT_FALSE(Player()->Combat->IsGuardHeld());
}

// The whole road through the room from a script: run, jump onto both steps, dash, strike the seam.
const char* const RoomScript = "0.3 press D\n"
                               "1.2 press SpaceBar\n1.4 release SpaceBar\n"
                               "2.0 press SpaceBar\n2.2 release SpaceBar\n"
                               "3.0 press LeftShift\n3.1 release LeftShift\n"
                               "4.9 release D\n"
                               "5.0 press J\n5.1 release J\n";

TEST_F(PlayerTest, AScriptedRunThroughTheRoomEndsInTheThreeDView)
{
    const std::string Path = Saved.Path + "/room.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Boot starts the game that reads it.
    std::ofstream(Path) << RoomScript;
    Boot(Balanced, {"-InputScript=" + Path});
    // The last line of the script is at 5.1 s, which leaves time for the Cut of about 0.9 s to
    // commit.
    Seconds(7.f);
    EXPECT_TRUE(Log.Has("Reality Cut 1 committed: now FirstPerson3D"));
    // The same spot where the controller test places him to strike the seam.
    EXPECT_NEAR(Player()->GetActorLocation().X, -16, 3);
    EXPECT_NEAR(Player()->GetActorLocation().Z, 90.15, 0.5);
    EXPECT_EQ(Run.World()->GetAuthGameMode<AVordelGameMode>()->Seam->StrikeCount, 1);
}

TEST_F(PlayerTest, AVirtualControllerPlaysTheSameRoad)
{
    Boot(Balanced);
    FInputSystem& Input = FInputSystem::Get();
    const int32 Pad = Input.AttachVirtualController();
    // A negative number means no controller could be attached. The test is then skipped, since
    // that depends on the machine and not on the game.
    if (Pad < 0)
    {
        GTEST_SKIP() << "SDL has no virtual controllers here";
    }
    // Runs a frame after each change, as Key does, so that a press and its release are seen on
    // separate frames.
    auto Button = [&](EControllerButton B, bool bDown)
    {
        Input.SetVirtualControllerButton(Pad, B, bDown);
        Run.Frames(1);
    };
    const double StartX = Player()->GetActorLocation().X;
    // 32767 is the largest value of a signed 16-bit axis: the stick fully to the right, read as a
    // move input of 1.
    Input.SetVirtualControllerAxis(Pad, EControllerAxis::LeftX, 32767);
    Seconds(0.5f);
    EXPECT_GT(Player()->GetActorLocation().X - StartX, 150);
    EXPECT_NEAR(Player()->GetMoveInput().X, 1, 1e-6);
    Button(EControllerButton::A, true);
    EXPECT_TRUE(Movement()->IsFalling());
    Button(EControllerButton::A, false);
    Input.SetVirtualControllerAxis(Pad, EControllerAxis::LeftX, 0);
    Run.Frames(1);
    EXPECT_EQ(Player()->GetMoveInput(), FVector2D(0, 0));
    // He must have landed from the jump before he is moved, so that the strike starts from the
    // ground.
    ASSERT_TRUE(Run.RunUntil([this] { return Movement()->IsMovingOnGround(); }));
    // Puts him straight in front of the seam, facing right, in place of the steps and the dash the
    // script goes through.
    Player()->PlaceAt(FVector(-16, 0, 92), 1.f);
    Run.Frames(2);
    Button(EControllerButton::X, true);
    Button(EControllerButton::X, false);
    // Long enough for the strike to land and the blend of about 0.9 s to commit.
    Seconds(1.2f);
    EXPECT_TRUE(Log.Has("Reality Cut 1 committed: now FirstPerson3D"));
    Input.DetachVirtualController(Pad);
}
} // namespace
